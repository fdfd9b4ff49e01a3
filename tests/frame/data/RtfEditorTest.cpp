#include "DataUiFixture.h"

#include "documents/rtf/Rtf.h"
#include "documents/rtf/RtfReader.h"
#include "frame/ShowModal.h"
#include "frame/data/RtfRuler.h"
#include "frame/data/RtfTextEdit.h"
#include "frame/data/TBasisForm.h"
#include "frame/data/TRtfEditor.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QFontComboBox>
#include <QLabel>
#include <QMimeData>
#include <QPrinter>
#include <QSpinBox>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QUrl>

namespace {

class RtfEditorTest : public DataUiFixture {
protected:
    void SetUp() override
    {
        DataUiFixture::SetUp();
        editor = std::make_unique<TRtfEditor>(nullptr, settings.get());
    }

    QString write(const QString &name, const QByteArray &data)
    {
        const QString path = filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(data);
        return path;
    }

    static QByteArray read(const QString &path)
    {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }

    void show()
    {
        editor->show();
        QApplication::setActiveWindow(editor.get());
    }

    QAction *action(const char *name) { return editor->findChild<QAction *>(QString::fromLatin1(name)); }
    QTextDocument *document() { return editor->editor()->document(); }

    // Answers the next file dialog with the given file.
    static ScopedModalHandler chooseFile(const QString &path, int *shown = nullptr, QString *title = nullptr)
    {
        return ScopedModalHandler([=](QDialog *dialog) {
            auto *files = qobject_cast<QFileDialog *>(dialog);
            if (shown)
                ++*shown;
            if (title)
                *title = dialog->windowTitle();
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(path);
            QMetaObject::invokeMethod(files, "accept");
            return files->result();
        });
    }

    std::unique_ptr<TRtfEditor> editor;
};

const QByteArray letter = QByteArrayLiteral(
    "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Geachte {\\b [NAAM]},\\par Met vriendelijke groet\\par}");

} // namespace

TEST_F(RtfEditorTest, MenuEntriesCarryTheirShortcutsAndHints)
{
    struct Case {
        const char *name;
        const char *caption;
        QKeySequence shortcut;
        const char *hint;
    };
    const Case cases[] = {
        {"Action_Nieuw", "&Nieuw", QKeySequence(Qt::CTRL | Qt::Key_N), "Een nieuw document maken"},
        {"Action_Openen", "&Openen...", QKeySequence(Qt::CTRL | Qt::Key_O), "Een bestaand document openen"},
        {"Action_Opslaan", "O&pslaan", QKeySequence(Qt::CTRL | Qt::Key_S), "Het actieve document opslaan"},
        {"Action_OpslaanAls", "Ops&laan als...", {}, "Het actieve document opslaan onder een nieuwe naam"},
        {"Action_Afdrukken", "Af&drukken...", QKeySequence(Qt::CTRL | Qt::Key_P), "Het actieve document afdrukken"},
        {"Action_Afsluiten", "&Afsluiten", QKeySequence(Qt::ALT | Qt::Key_X),
         "De bewerkingen afsluiten; vragen om opslaan van de documenten"},
        {"Action_OngedaanMaken", "&Ongedaan maken", QKeySequence(Qt::CTRL | Qt::Key_Z), "De laatste actie ongedaan maken"},
        {"Action_Knippen", "K&nippen", QKeySequence(Qt::CTRL | Qt::Key_X),
         "De selectie knippen en naar het Klembord verplaatsen"},
        {"Action_Kopieren", "&Kopiëren", QKeySequence(Qt::CTRL | Qt::Key_C), "De selectie naar het Klembord kopiëren"},
        {"Action_Plakken", "&Plakken", QKeySequence(Qt::CTRL | Qt::Key_V), "De inhoud van het Klembord invoegen"},
        {"Action_Lettertype", "&Lettertype...", {}, "Het lettertype selecteren voor de huidige selectie"},
        {"Action_Vet", "V", {}, "De selectie vet maken (wisselen)"},
        {"Action_Cursief", "C", {}, "De selectie cursief maken (wisselen)"},
        {"Action_Onderstrepen", "O", {}, "De selectie onderstrepen (wisselen)"},
        {"Action_Links", "Links", {}, "Alinea links uitlijnen"},
        {"Action_Centreren", "Centreren", {}, "Alinea centreren"},
        {"Action_Rechts", "Rechts", {}, "Alinea rechts uitlijnen"},
        {"Action_Opsomming", "Opsomming", {}, "Een opsommingsteken invoegen op deze regel"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QAction *entry = action(c.name);
        ASSERT_TRUE(entry);
        EXPECT_EQ(entry->text(), QString::fromUtf8(c.caption));
        EXPECT_EQ(entry->shortcut(), c.shortcut);
        EXPECT_EQ(entry->statusTip(), QString::fromUtf8(c.hint));
    }
    EXPECT_EQ(editor->fontSizeBox()->maximum(), 100);
    EXPECT_EQ(editor->fontSizeBox()->toolTip(), "De lettergrootte selecteren voor de huidige selectie");
    EXPECT_EQ(editor->windowTitle(), "Naamloos");
    EXPECT_EQ(document()->defaultFont().family(), "MS Sans Serif");
    EXPECT_EQ(document()->defaultFont().pointSize(), 8);
}

TEST_F(RtfEditorTest, StatusBarShowsPositionAndModification)
{
    const QString path = write(QStringLiteral("brief.rtf"), letter);
    editor->setFileName(path);
    show();
    EXPECT_EQ(editor->windowTitle(), "brief.rtf - Velorin Wendolin Projectsoftware");
    EXPECT_EQ(editor->positionPanel()->text(), "Regel:   1   Kolom:   1");
    EXPECT_EQ(editor->modifiedPanel()->text(), "");
    EXPECT_FALSE(action("Action_Opslaan")->isEnabled());
    EXPECT_EQ(editor->editor()->toPlainText(), "Geachte [NAAM],\nMet vriendelijke groet");

    QTextCursor cursor = editor->editor()->textCursor();
    cursor.movePosition(QTextCursor::NextBlock);
    cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 4);
    editor->editor()->setTextCursor(cursor);
    EXPECT_EQ(editor->positionPanel()->text(), "Regel:   2   Kolom:   5");

    QTest::keyClick(editor->editor(), Qt::Key_Tab);
    EXPECT_EQ(document()->lastBlock().text(), QStringLiteral("Met ") + QString(8, u' ') + QStringLiteral("vriendelijke groet"));
    EXPECT_EQ(editor->modifiedPanel()->text(), "Gewijzigd");
    EXPECT_TRUE(action("Action_Opslaan")->isEnabled());
}

TEST_F(RtfEditorTest, SavingKeepsPlaceholdersAndFormatting)
{
    const QString path = write(QStringLiteral("brief.rtf"), letter);
    editor->setFileName(path);
    show();
    editor->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->editor(), QStringLiteral(", [REGEL]"));
    ASSERT_TRUE(editor->save());
    EXPECT_FALSE(editor->isModified());
    const QByteArray saved = read(path);
    ASSERT_TRUE(looksLikeRtf(saved));
    QTextDocument reread;
    RtfReader::read(saved, &reread);
    EXPECT_EQ(reread.toPlainText(), "Geachte [NAAM],\nMet vriendelijke groet, [REGEL]");
    EXPECT_EQ(reread.find(QStringLiteral("[NAAM]")).charFormat().fontWeight(), QFont::Bold);
}

TEST_F(RtfEditorTest, NewDocumentsAreSavedAsAndOverwritingIsAsked)
{
    show();
    QTest::keyClicks(editor->editor(), QStringLiteral("Nieuwe tekst"));
    const QString target = write(QStringLiteral("bestaand.rtf"), "oud");
    int shown = 0;
    QString title;
    {
        const auto modal = chooseFile(target, &shown, &title);
        presenter.answer(Dlg::Answer::No);
        EXPECT_FALSE(editor->save()); // "Naamloos": save as
        EXPECT_EQ(shown, 1);
        EXPECT_EQ(title, "Opslaan als");
        EXPECT_EQ(presenter.lastText(), QStringLiteral("OK om %1 te overschrijven").arg(QDir::toNativeSeparators(target)));
        EXPECT_EQ(read(target), "oud");
        EXPECT_EQ(editor->documentName(), "Naamloos");

        presenter.answer(Dlg::Answer::Yes);
        EXPECT_TRUE(editor->save());
    }
    EXPECT_TRUE(looksLikeRtf(read(target)));
    EXPECT_EQ(editor->documentName(), target);
    EXPECT_EQ(editor->windowTitle(), "bestaand.rtf - Velorin Wendolin Projectsoftware");
    EXPECT_FALSE(editor->isModified());
}

TEST_F(RtfEditorTest, ALayoutIsNeverSavedOverADatabaseFile)
{
    show();
    QTest::keyClicks(editor->editor(), QStringLiteral("Nieuwe tekst"));
    QByteArray table("SQLite format 3\0", 16);
    table += QByteArray(200, '\0');
    const QString target = write(QStringLiteral("0Artik.db"), table);
    int shown = 0;
    QString title;
    {
        const auto modal = chooseFile(target, &shown, &title);
        EXPECT_FALSE(editor->save());
    }
    EXPECT_TRUE(presenter.lastText().contains(QStringLiteral("tabelbestand"))) << presenter.lastText().toStdString();
    EXPECT_EQ(read(target), table);
    EXPECT_TRUE(editor->isModified());
}

TEST_F(RtfEditorTest, PlainTextStaysPlainText)
{
    const QString path = write(QStringLiteral("voet.txt"), "Pagina [PAGINA]\r\nCaf\xe9\r\n");
    editor->setFileName(path);
    show();
    EXPECT_TRUE(editor->isPlainText());
    EXPECT_EQ(editor->editor()->toPlainText(), QStringLiteral("Pagina [PAGINA]\nCafé\n"));
    editor->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->editor(), QStringLiteral("Einde"));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(read(path), QByteArray("Pagina [PAGINA]\r\nCaf\xe9\r\nEinde"));
}

TEST_F(RtfEditorTest, LeavingAModifiedDocumentAsksFirst)
{
    const QString path = write(QStringLiteral("brief.rtf"), letter);
    editor->setFileName(path);
    show();
    QTest::keyClicks(editor->editor(), QStringLiteral("Hallo "));
    const QString question = QStringLiteral("Wijzigingen opslaan in %1?").arg(path);

    presenter.answer(Dlg::Answer::Cancel);
    action("Action_Nieuw")->trigger();
    EXPECT_EQ(presenter.lastText(), question);
    EXPECT_TRUE(editor->editor()->toPlainText().startsWith(QLatin1String("Hallo Geachte")));

    presenter.answer(Dlg::Answer::Cancel);
    editor->close();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_TRUE(editor->isModified());

    const QString other = write(QStringLiteral("ander.rtf"), "{\\rtf1 Ander\\par}");
    presenter.answer(Dlg::Answer::No);
    editor->openDroppedFile(other);
    EXPECT_EQ(editor->editor()->toPlainText(), "Ander");
    EXPECT_EQ(editor->documentName(), other);
    EXPECT_EQ(read(path), letter); // nothing saved

    QTest::keyClicks(editor->editor(), QStringLiteral("Nog "));
    presenter.answer(Dlg::Answer::Yes);
    action("Action_Nieuw")->trigger();
    EXPECT_EQ(editor->documentName(), "Naamloos");
    EXPECT_TRUE(editor->editor()->toPlainText().isEmpty());
    QTextDocument reread;
    RtfReader::read(read(other), &reread);
    EXPECT_EQ(reread.toPlainText(), "Nog Ander");

    presenter.clear();
    editor->close(); // nothing modified: no question
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(presenter.messages().isEmpty());
}

TEST_F(RtfEditorTest, DroppedFilesAreOpened)
{
    const QString path = write(QStringLiteral("gesleept.rtf"), "{\\rtf1 Gesleept\\par}");
    show();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(path)});
    const QPoint at = editor->editor()->viewport()->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->editor()->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(editor->editor()->viewport(), &drop);
    EXPECT_EQ(editor->editor()->toPlainText(), "Gesleept");
    EXPECT_EQ(editor->documentName(), path);
}

TEST_F(RtfEditorTest, StylesWithoutASelectionChangeTheDefaultFont)
{
    editor->setFileName(write(QStringLiteral("vrij.txt"), "een twee drie"));
    show();
    QTextCursor cursor = editor->editor()->textCursor();
    cursor.setPosition(5);
    editor->editor()->setTextCursor(cursor);
    action("Action_Vet")->trigger();
    EXPECT_TRUE(document()->defaultFont().bold());
    for (const QString &word : {QStringLiteral("een"), QStringLiteral("twee")})
        EXPECT_FALSE(document()->find(word).charFormat().hasProperty(QTextFormat::FontWeight)) << word.toStdString();
    EXPECT_TRUE(action("Action_Vet")->isChecked());
    EXPECT_TRUE(editor->isModified());

    cursor.setPosition(4);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    editor->editor()->setTextCursor(cursor);
    action("Action_Cursief")->trigger();
    EXPECT_TRUE(document()->find(QStringLiteral("twee")).charFormat().fontItalic());
    EXPECT_FALSE(document()->find(QStringLiteral("drie")).charFormat().fontItalic());

    editor->fontSizeBox()->setValue(14);
    EXPECT_EQ(document()->find(QStringLiteral("twee")).charFormat().fontPointSize(), 14);
    action("Action_Centreren")->trigger();
    EXPECT_EQ(document()->firstBlock().blockFormat().alignment() & Qt::AlignHorizontal_Mask, Qt::AlignHCenter);
    action("Action_Opsomming")->trigger();
    EXPECT_TRUE(document()->firstBlock().textList());
}

TEST_F(RtfEditorTest, RulerMarkersFollowTheParagraphIndents)
{
    // Positions from indents in points, and back when a marker is let go.
    EXPECT_EQ(RtfRuler::firstPosition(0), 2);
    EXPECT_EQ(RtfRuler::firstPosition(36), 50);
    EXPECT_EQ(RtfRuler::leftPosition(18, 36), 74);
    EXPECT_EQ(RtfRuler::rightPosition(400, 0), 386);
    EXPECT_EQ(RtfRuler::rightPosition(400, 12), 370);
    for (int points : {0, 9, 36, 72}) {
        EXPECT_EQ(RtfRuler::firstIndentAt(RtfRuler::firstPosition(points)), points);
        EXPECT_EQ(RtfRuler::rightIndentAt(400, RtfRuler::rightPosition(400, points)), points);
    }

    editor->setFileName(write(QStringLiteral("alinea.txt"), "een alinea"));
    show();
    RtfRuler *ruler = editor->ruler();
    ruler->setPosition(RtfRuler::Marker::First, RtfRuler::firstPosition(36));
    ruler->setPosition(RtfRuler::Marker::Left, RtfRuler::leftPosition(-18, 36));
    emit ruler->released(RtfRuler::Marker::First); // applies the left marker too
    QTextBlockFormat format = document()->firstBlock().blockFormat();
    EXPECT_DOUBLE_EQ(format.leftMargin(), 24);  // 18 pt: the other lines
    EXPECT_DOUBLE_EQ(format.textIndent(), 24);  // first line 18 pt further
    ruler->setPosition(RtfRuler::Marker::Right, RtfRuler::rightPosition(ruler->width(), 9));
    emit ruler->released(RtfRuler::Marker::Right);
    format = document()->firstBlock().blockFormat();
    EXPECT_DOUBLE_EQ(format.rightMargin(), 12);
    EXPECT_EQ(ruler->position(RtfRuler::Marker::First), 50);
    EXPECT_EQ(ruler->position(RtfRuler::Marker::Left), 26);
}

TEST_F(RtfEditorTest, MemoModeWritesTheFieldAndLeavesThePostToTheOpener)
{
    addArticles();
    articles.edit();
    articles.setValue(QStringLiteral("Notitie"), QString::fromLatin1(letter));
    articles.post();

    editor->setMemoField(&articles, QStringLiteral("Notitie"));
    show();
    EXPECT_EQ(editor->windowTitle(), " - Velorin Wendolin Projectsoftware");
    EXPECT_EQ(editor->editor()->toPlainText(), "Geachte [NAAM],\nMet vriendelijke groet");
    editor->editor()->moveCursor(QTextCursor::End);
    QTest::keyClicks(editor->editor(), QStringLiteral("!"));
    ASSERT_TRUE(editor->save());
    EXPECT_EQ(articles.state(), Table::State::Edit);
    QTextDocument stored;
    RtfReader::read(articles.value(QStringLiteral("Notitie")).toString(), &stored);
    EXPECT_EQ(stored.toPlainText(), "Geachte [NAAM],\nMet vriendelijke groet!");

    Table check;
    check.setDatabaseName(dataPath());
    check.setTableName(QStringLiteral("artikel.db"));
    check.open();
    EXPECT_EQ(check.value(QStringLiteral("Notitie")).toString(), QString::fromLatin1(letter)); // not posted

    QTest::keyClicks(editor->editor(), QStringLiteral("?"));
    presenter.answer(Dlg::Answer::Yes);
    editor->close();
    EXPECT_EQ(presenter.lastText(), "Wijzigingen opslaan in Notitie?");
    RtfReader::read(articles.value(QStringLiteral("Notitie")).toString(), &stored);
    EXPECT_EQ(stored.toPlainText(), "Geachte [NAAM],\nMet vriendelijke groet!?");
}

TEST_F(RtfEditorTest, BaseWindowsOpenTheEditorOnAMemo)
{
    addArticles();
    TBasisForm form;
    form.setUserSettings(settings.get());
    bool opened = false;
    const ScopedModalHandler modal([&](QDialog *dialog) {
        auto *shownEditor = qobject_cast<TRtfEditor *>(dialog);
        EXPECT_TRUE(shownEditor);
        dialog->show();
        EXPECT_TRUE(shownEditor->isMemoMode());
        QTest::keyClicks(shownEditor->editor(), QStringLiteral("Opmerking"));
        shownEditor->save();
        opened = true;
        dialog->close();
        return int(QDialog::Accepted);
    });
    form.StartEditor(articles, QStringLiteral("Notitie"));
    EXPECT_TRUE(opened);
    EXPECT_EQ(rtfToPlainText(articles.value(QStringLiteral("Notitie")).toString()).trimmed(), "Opmerking");
}

TEST_F(RtfEditorTest, PrintsThroughTheReportEngine)
{
    editor->setFileName(write(QStringLiteral("brief.rtf"), letter));
    show();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = filePath(QStringLiteral("brief.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(editor->printTo(printer));
    EXPECT_TRUE(read(pdf).startsWith("%PDF"));
    EXPECT_EQ(printer.docName(), editor->documentName());
}
