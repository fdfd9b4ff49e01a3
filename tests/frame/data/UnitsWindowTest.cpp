#include "DataUiFixture.h"
#include "UnitsWindow.h"

#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbTreeView.h"
#include "frame/data/FilterDialog.h"
#include "frame/data/LocateDialog.h"
#include "frame/data/RecordViewDialog.h"
#include "support/WindowTesting.h"

#include <QAction>
#include <QDesktopServices>
#include <QFileInfo>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QSplitter>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include <functional>

namespace {

using Button = DbNavigator::Button;

// Takes the addresses the window hands to the desktop shell.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    UrlCatcher()
    {
        for (const char *scheme : {"file", "https"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), this, "open");
    }
    ~UrlCatcher() override
    {
        for (const char *scheme : {"file", "https"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl &url) { urls << url; }
};

class UnitsWindowTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        addUnits();
        open();
    }

    void open()
    {
        window = std::make_unique<TForm_Eenheden>(units, settings.get());
        window->show();
        QApplication::setActiveWindow(window.get());
    }

    // The grid side gets the focus, which switches the navigator on.
    void focusGrid()
    {
        window->wwDBGrid->setFocus();
        QApplication::processEvents();
    }

    void key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.get(), Qt::Key(key), modifiers);
    }

    QString abbreviation() { return units.value(QStringLiteral("EhAfkorting")).toString(); }

    std::unique_ptr<TForm_Eenheden> window;
};

} // namespace

TEST_F(UnitsWindowTest, BaseActionsCarryTheirCaptionsHintsAndShortcuts)
{
    struct Case {
        QAction *action;
        const char *caption;
        const char *hint;
        QKeySequence shortcut;
    };
    const Case cases[] = {
        {window->Action_Close, "Sluiten", "Dit venster sluiten", QKeySequence(Qt::CTRL | Qt::Key_F4)},
        {window->Action_Post, "Opslaan", "Wijzigingen opslaan", QKeySequence(Qt::CTRL | Qt::Key_S)},
        {window->Action_Cancel, "Negeren", "Wijzigen negeren", {}},
        {window->Action_Wissen, "Wissen", "Regel(s) wissen", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {window->Action_Zoeken, "Zoeken", "Zoeken", QKeySequence(Qt::Key_F3)},
        {window->Action_StartZoek, "Zoeken", "Beginnen met zoeken", QKeySequence(Qt::CTRL | Qt::Key_F)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.caption);
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(c.action->statusTip(), QString::fromUtf8(c.hint));
        EXPECT_EQ(c.action->shortcut(), c.shortcut);
    }

    const std::pair<QToolButton *, const char *> buttons[] = {
        {window->BtnPrint, "Afdrukken"}, {window->BtnSearch, "Zoeken (F3)"}, {window->BtnOpen, "Open klantmap"}};
    for (const auto &[button, hint] : buttons)
        EXPECT_EQ(button->toolTip(), QString::fromUtf8(hint));
    EXPECT_EQ(window->fcDBTreeView->toolTip(), "Boomstructuur");
    EXPECT_EQ(window->wwDBGrid->toolTip(), "Lijstweergave");

    // Set when the window is shown.
    const std::pair<Button, const char *> hints[] = {
        {Button::First, "Ga naar eerste regel"},        {Button::PriorPage, "Blader 10 regels terug"},
        {Button::Prior, "Ga naar vorige regel"},        {Button::Next, "Ga naar volgende regel"},
        {Button::NextPage, "Blader 10 regels vooruit"}, {Button::Last, "Ga naar laatste regel"},
        {Button::Insert, "Nieuwe regel invoeren"},      {Button::Delete, "Regel(s) wissen"},
        {Button::Edit, "Huidige regel wijzigen"},       {Button::Post, "Wijzigingen opslaan"},
        {Button::Cancel, "Wijzigen negeren"},           {Button::Refresh, "Regels verversen"},
        {Button::SaveBookmark, "Markeer huidige regel"}, {Button::RestoreBookmark, "Keer terug naar gemarkeerde regel"},
        {Button::Filter, "Zet een filter op de regels"}, {Button::RecordView, "Toon de huidige regel"},
        {Button::Locate, "Zoek een bepaalde regel"},    {Button::Search, "Zoeken"},
    };
    for (const auto &[button, hint] : hints)
        EXPECT_EQ(window->wwDBNavigator->hint(button), QString::fromUtf8(hint));

    QStringList menus;
    for (QAction *menu : window->MainMenu->actions())
        menus << withoutMnemonic(menu->text()) + u'/' + menu->statusTip();
    EXPECT_EQ(menus, (QStringList{"Bestand/Basisgegevens", "Beeld/Beeld instellingen", "Help/Helpfuncties"}));
    EXPECT_EQ(window->Menu_Bestand->actions().constLast(), window->Action_Close);
    EXPECT_EQ(window->Action_Herstellen->statusTip(), "Orginele scherminstellingen herstellen");
    const QList<QAction *> popup = window->PopupMenu_Grid->actions();
    EXPECT_TRUE(popup[popup.size() - 2]->isSeparator());
    EXPECT_EQ(popup.constLast(), window->Action_Close);
    EXPECT_EQ(popup.constFirst(), window->Action_Invoeren);

    // Hints of the control under the mouse go to the status bar.
    QStatusTipEvent tip(QStringLiteral("Lijstweergave"));
    QApplication::sendEvent(window->wwDBGrid, &tip);
    EXPECT_EQ(window->hintPanel()->text(), "Lijstweergave");
}

TEST_F(UnitsWindowTest, ToolbarKeepsTheCloseButtonAtTheRightEdge)
{
    QToolBar *bar = window->toolBar();
    QList<QWidget *> order;
    for (QAction *action : bar->actions())
        order << bar->widgetForAction(action);
    EXPECT_EQ(order, (QList<QWidget *>{window->BtnPrint, window->BtnSearch, window->BtnOpen, window->wwDBNavigator,
                                       window->spacerWidget(), window->BtnExit}));
    for (int width : {900, 700}) {
        window->resize(width, 400);
        QApplication::processEvents();
        const int right = window->BtnExit->mapTo(bar, QPoint(window->BtnExit->width(), 0)).x();
        EXPECT_GE(right, bar->contentsRect().right() - 8) << width;
    }
    EXPECT_GE(window->minimumWidth(), window->wwDBNavigator->sizeHint().width());
}

TEST_F(UnitsWindowTest, NavigatorWorksOnlyWhileTheGridSideHasTheFocus)
{
    EXPECT_TRUE(window->fcDBTreeView->hasFocus());
    EXPECT_FALSE(window->wwDBNavigator->isEnabled());
    focusGrid();
    EXPECT_TRUE(window->wwDBNavigator->isEnabled());
    EXPECT_TRUE(window->wwDBNavigator->button(Button::Next)->isEnabled());
    window->fcDBTreeView->setFocus();
    QApplication::processEvents();
    EXPECT_FALSE(window->wwDBNavigator->button(Button::Next)->isEnabled());
}

TEST_F(UnitsWindowTest, EditingSwapsTheActionsAndTheCloseRequestsDoNothing)
{
    focusGrid();
    EXPECT_TRUE(window->Action_Close->isEnabled());
    EXPECT_FALSE(window->Action_Post->isEnabled());

    window->wwDBNavigator->click(Button::Insert);
    EXPECT_EQ(units.state(), Table::State::Insert);
    EXPECT_TRUE(window->Action_Post->isEnabled());
    EXPECT_TRUE(window->Action_Cancel->isEnabled());
    EXPECT_FALSE(window->Action_Close->isEnabled());
    EXPECT_FALSE(window->Action_Wissen->isEnabled());

    key(Qt::Key_F4, Qt::ControlModifier);
    window->BtnExit->click();
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(presenter.messages().isEmpty());

    units.setValue(QStringLiteral("EhAfkorting"), QStringLiteral("ton"));
    window->Action_Post->trigger();
    EXPECT_EQ(units.state(), Table::State::Browse);
    EXPECT_TRUE(window->saved());
    EXPECT_EQ(units.recordCount(), 6);
    EXPECT_TRUE(window->Action_Close->isEnabled());

    window->Action_Cancel->setEnabled(true);
    window->Action_Cancel->trigger();
    EXPECT_FALSE(window->saved());

    key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(UnitsWindowTest, ClosingWithChangesAsksToSaveAndCancelKeepsTheEdit)
{
    struct Case {
        Dlg::Answer answer;
        Table::State state;
        const char *stored;
        bool saved;
    };
    const Case cases[] = {
        {Dlg::Answer::Yes, Table::State::Browse, "meter2", true},
        {Dlg::Answer::No, Table::State::Browse, "meter", false},
        {Dlg::Answer::Cancel, Table::State::Edit, "meter", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(int(c.answer));
        units.first();
        units.edit();
        units.setValue(QStringLiteral("Eenheid"), QStringLiteral("meter2"));
        presenter.clear();
        presenter.answer(c.answer);
        window->close(); // the title bar's close button
        ASSERT_EQ(presenter.messages().size(), 1);
        const Dlg::Message &message = presenter.messages().constFirst();
        EXPECT_EQ(message.text, "Wijzigingen opslaan?");
        EXPECT_EQ(message.caption, "Opslaan");
        EXPECT_EQ(message.buttons, Dlg::Buttons::YesNoCancel);
        EXPECT_TRUE(window->isVisible()); // "Sluiten" was disabled while editing
        EXPECT_EQ(units.state(), c.state);
        EXPECT_EQ(window->saved(), c.saved);
        if (c.state == Table::State::Edit) {
            EXPECT_EQ(units.value(QStringLiteral("Eenheid")).toString(), "meter2"); // nothing typed is lost
            units.cancel();
        }
        Table check;
        dbf->OpenTable(check, 4);
        check.first();
        EXPECT_EQ(check.value(QStringLiteral("Eenheid")).toString(), QString::fromUtf8(c.stored));
        if (c.saved) {
            units.edit();
            units.setValue(QStringLiteral("Eenheid"), QStringLiteral("meter"));
            units.post();
        }
    }
    presenter.clear();
    window->close(); // nothing pending: closes without a question
    EXPECT_FALSE(window->isVisible());
    EXPECT_TRUE(presenter.messages().isEmpty());
}

TEST_F(UnitsWindowTest, SavedFlagIsSetOnlyWhenThePostSucceeds)
{
    units.append();
    units.setValue(QStringLiteral("EhAfkorting"), QStringLiteral("ST")); // "st" exists, case does not count
    presenter.answer(Dlg::Answer::Yes);
    window->close();
    EXPECT_EQ(presenter.messages().size(), 2);
    EXPECT_EQ(presenter.lastText(), "Dit nummer bestaat al!");
    EXPECT_FALSE(window->saved());
    EXPECT_EQ(units.state(), Table::State::Insert);
    EXPECT_EQ(abbreviation(), "ST");
    EXPECT_TRUE(window->isVisible());

    window->Action_Post->trigger();
    EXPECT_FALSE(window->saved());
    units.setValue(QStringLiteral("EhAfkorting"), QStringLiteral("zak"));
    window->Action_Post->trigger();
    EXPECT_TRUE(window->saved());
}

TEST_F(UnitsWindowTest, CtrlDeleteAsksBeforeTheSelectedRowsAreDeleted)
{
    focusGrid();
    DbGrid *grid = window->wwDBGrid;
    grid->clearRowSelection();
    grid->selectionModel()->select(grid->tableModel()->index(1, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    grid->selectionModel()->select(grid->tableModel()->index(3, 0),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    const QList<int> selected = grid->selectedRows();

    presenter.answer(Dlg::Answer::No);
    key(Qt::Key_Delete, Qt::ControlModifier);
    ASSERT_EQ(presenter.messages().size(), 1);
    const Dlg::Message &message = presenter.messages().constFirst();
    // The question names the rows it is about.
    EXPECT_EQ(message.text, "Weet u zeker dat u deze regel(s) wilt wissen?\n" + grid->rowCaption(1) + u'\n'
                                + grid->rowCaption(3));
    EXPECT_EQ(message.caption, "Waarschuwing");
    EXPECT_EQ(message.kind, Dlg::Kind::Warning);
    EXPECT_EQ(message.defaultAnswer, Dlg::Answer::No);
    EXPECT_FALSE(window->deleteConfirmed());
    EXPECT_EQ(units.recordCount(), 5);

    presenter.answer(Dlg::Answer::Yes);
    key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(window->deleteConfirmed());
    QStringList left = column(units, QStringLiteral("EhAfkorting"));
    EXPECT_EQ(left.size(), 5 - selected.size());
    EXPECT_EQ(left, (QStringList{"m", "st", "u"}));
}

TEST_F(UnitsWindowTest, CtrlFSearchesAndF3RepeatsWithoutTheDialog)
{
    focusGrid();
    int shown = 0;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            ++shown;
            auto *locate = qobject_cast<LocateDialog *>(dialog);
            ASSERT_TRUE(locate);
            QStringList fields;
            for (int i = 0; i < locate->fieldList()->count(); ++i)
                fields << locate->fieldList()->item(i)->text();
            // The column titles, not the field names.
            EXPECT_EQ(fields, (QStringList{"Afkorting", "Eenheid"}));
            locate->fieldList()->setCurrentRow(1);
            EXPECT_EQ(locate->currentField(), "Eenheid");
            locate->textEdit()->setText(QStringLiteral("meter"));
            locate->firstButton()->click();
        });
        key(Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(abbreviation(), "m");
        EXPECT_EQ(window->lastSearchResult(), TableSearch::Result::Found);

        key(Qt::Key_F3);
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(abbreviation(), "m2");
        key(Qt::Key_F3);
        EXPECT_EQ(window->lastSearchResult(), TableSearch::Result::NoMore);
        EXPECT_EQ(presenter.lastText(), "Zoekaktie voltooid");

        window->BtnSearch->click(); // starts afresh: the dialog again
        EXPECT_EQ(shown, 2);
    }
    EXPECT_EQ(window->wwDBGrid->currentIndex().row(), units.row());
}

TEST_F(UnitsWindowTest, NavigatorOpensTheFilterAndRecordViews)
{
    focusGrid();
    {
        const auto modal = handleDialog([](QDialog *dialog) {
            auto *filter = qobject_cast<FilterDialog *>(dialog);
            ASSERT_TRUE(filter);
            filter->selectField(QStringLiteral("Eenheid"));
            filter->valueEdit()->setText(QStringLiteral("m or k"));
            filter->okButton()->click();
        });
        window->wwDBNavigator->click(Button::Filter);
    }
    EXPECT_EQ(column(units, QStringLiteral("EhAfkorting")), (QStringList{"m", "kg"}));
    EXPECT_EQ(window->wwDBGrid->tableModel()->rowCount(), 2);

    units.first();
    {
        const auto modal = handleDialog([this](QDialog *dialog) {
            auto *view = qobject_cast<RecordViewDialog *>(dialog);
            ASSERT_TRUE(view);
            auto *name = qobject_cast<DbEdit *>(view->editorFor(QStringLiteral("Eenheid")));
            ASSERT_TRUE(name);
            EXPECT_EQ(name->text(), "meter");
            QTest::keyClicks(name, QStringLiteral("s"));
            presenter.answer(Dlg::Answer::Yes);
            view->cancelButton()->click();
            EXPECT_EQ(presenter.lastText(), "Er zijn wijzigingen gemaakt! Wilt u deze opslaan?");
        });
        window->wwDBNavigator->click(Button::RecordView);
    }
    EXPECT_EQ(units.state(), Table::State::Browse);
    EXPECT_EQ(units.value(QStringLiteral("Eenheid")).toString(), "meters");
}

TEST_F(UnitsWindowTest, GridLayoutIsKeptAndHerstellenErasesIt)
{
    {
        const auto modal = handleDialog([](QDialog *dialog) {
            auto *input = qobject_cast<QInputDialog *>(dialog);
            ASSERT_TRUE(input);
            EXPECT_EQ(input->windowTitle(), "Afkorting");
            EXPECT_EQ(input->labelText(), "Voer een nieuwe kolomtitel in");
            EXPECT_EQ(input->textValue(), "");
            input->setTextValue(QStringLiteral("Kort"));
            input->accept();
        });
        emit window->wwDBGrid->horizontalHeader()->sectionClicked(0);
    }
    EXPECT_EQ(window->wwDBGrid->columnTitle(0), "Kort");
    window->wwDBGrid->setColumnWidth(1, window->wwDBGrid->pixelWidth(30));
    window->Splitter->setSizes({100, 400});
    window->close();
    ASSERT_FALSE(window->isVisible());
    EXPECT_EQ(UserSettings(filePath(QStringLiteral("Pendrako.ini")))
                  .readString(QStringLiteral("Form_Eenheden"), QStringLiteral("wwDBGrid.Column1")),
              "EhAfkorting\t8\tKort");

    open();
    EXPECT_EQ(window->wwDBGrid->columnTitle(0), "Kort");
    EXPECT_EQ(window->wwDBGrid->columns()[1].width, 30);

    window->Action_Herstellen->trigger();
    EXPECT_FALSE(window->isVisible());
    EXPECT_EQ(UserSettings(filePath(QStringLiteral("Pendrako.ini")))
                  .readInteger(QStringLiteral("Form_Eenheden"), QStringLiteral("wwDBGrid.Columns"), -1),
              -1);
    open();
    EXPECT_EQ(window->wwDBGrid->columnTitle(0), "Afkorting");
    EXPECT_EQ(window->wwDBGrid->columns()[1].width, 20);
}

TEST_F(UnitsWindowTest, ClosingDropsTheGridSelection)
{
    DbGrid *grid = window->wwDBGrid;
    grid->selectAll();
    EXPECT_EQ(grid->selectedRows().size(), 5);
    window->close();
    EXPECT_TRUE(grid->selectionModel()->selectedRows().isEmpty());
}

TEST_F(UnitsWindowTest, MinimisingOneWindowMinimisesTheProgram)
{
    QWidget main;
    main.show();
    window->showMinimized();
    EXPECT_TRUE(main.isMinimized());
    main.showNormal(); // the program comes back
    EXPECT_FALSE(window->isMinimized());
    EXPECT_FALSE(main.isMinimized());
}

TEST_F(UnitsWindowTest, EntryDialogMovesOnWithEnterAndClosesAfterStoring)
{
    focusGrid();
    QPointer<TFrm_EenheidInv> shown;
    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *entry = qobject_cast<TFrm_EenheidInv *>(dialog);
            ASSERT_TRUE(entry);
            shown = entry;
            using B = Button;
            EXPECT_EQ(entry->wwDBNavigator->visibleButtons(),
                      (QList<B>{B::First, B::Prior, B::Next, B::Last, B::Insert, B::Delete, B::Edit, B::Post, B::Cancel,
                                B::Refresh}));
            entry->RzDBEdit_Afkorting->setFocus();
            QTest::keyClicks(entry->RzDBEdit_Afkorting, QStringLiteral("st"));
            QTest::keyClick(entry->RzDBEdit_Afkorting, Qt::Key_Return);
            EXPECT_TRUE(entry->RzDBEdit_Eenheid->hasFocus());
            EXPECT_TRUE(entry->isVisible()); // Enter never closes the dialog
            QTest::keyClicks(entry->RzDBEdit_Eenheid, QStringLiteral("stapel"));
            entry->Action_Post->trigger(); // "st" exists already
            EXPECT_EQ(presenter.lastText(), "Dit nummer bestaat al!");
            EXPECT_TRUE(entry->isVisible());
            entry->RzDBEdit_Afkorting->selectAll();
            QTest::keyClicks(entry->RzDBEdit_Afkorting, QStringLiteral("sp"));
            entry->Action_Post->trigger();
            EXPECT_FALSE(entry->isVisible());
            EXPECT_EQ(entry->result(), QDialog::Accepted);
        });
        window->Action_Invoeren->trigger();
    }
    EXPECT_EQ(units.recordCount(), 6);
    EXPECT_EQ(abbreviation(), "sp");
    EXPECT_EQ(units.value(QStringLiteral("Eenheid")).toString(), "stapel");

    {
        const auto modal = handleDialog([&](QDialog *dialog) {
            auto *entry = qobject_cast<TFrm_EenheidInv *>(dialog);
            entry->setEnterMovesOn(false);
            entry->RzDBEdit_Eenheid->setFocus();
            QTest::keyClick(entry->RzDBEdit_Eenheid, Qt::Key_Return);
            EXPECT_TRUE(entry->RzDBEdit_Eenheid->hasFocus());
            EXPECT_TRUE(entry->isVisible());
            QTest::keyClicks(entry->RzDBEdit_Eenheid, QStringLiteral("s"));
            entry->Action_Cancel->trigger();
            EXPECT_FALSE(entry->isVisible());
            EXPECT_EQ(entry->result(), QDialog::Rejected);
        });
        window->Action_Wijzigen->trigger();
    }
    EXPECT_EQ(units.state(), Table::State::Browse);
    EXPECT_EQ(units.value(QStringLiteral("Eenheid")).toString(), "stapel");
}

TEST_F(UnitsWindowTest, HelpRemoteSupportAndPrintingAreOffered)
{
    UrlCatcher shell;
    // Without a manual in the program folder the user is told so instead of nothing happening.
    const QString manual = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("handleiding.pdf"));
    ASSERT_FALSE(QFileInfo::exists(manual));
    window->findChild<QAction *>(QStringLiteral("MenuItem_Help"))->trigger();
    EXPECT_EQ(presenter.lastText(), "De handleiding is niet gevonden:\r\n" + QDir::toNativeSeparators(manual));
    window->findChild<QAction *>(QStringLiteral("MenuItem_Teamviewer"))->trigger();
    ASSERT_EQ(shell.urls.size(), 1);
    EXPECT_EQ(shell.urls[0].scheme(), "https");

    window->BtnPrint->click();
    EXPECT_EQ(window->printed, 1);
}

#include "UnitsWindowTest.moc"
