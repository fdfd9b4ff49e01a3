#include "frame/data/TBasisDbForm.h"

#include "core/Dlg.h"
#include "database/Table.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/TableActions.h"

#include <QAction>
#include <QKeyEvent>
#include <QToolBar>

TBasisDbForm::TBasisDbForm(QWidget *parent)
    : TBasisForm(parent)
{
    wwDataSource = new DataSource(this);
    wwDataSource->setObjectName(QStringLiteral("wwDataSource"));
    wwDBNavigator = new DbNavigator(toolBar());
    wwDBNavigator->setDataSource(wwDataSource);
    toolBar()->insertWidget(toolBarSpacer(), wwDBNavigator);

    const auto makeAction = [this](const char *name, const char *caption, const char *hint) {
        auto *action = new QAction(QString::fromUtf8(caption), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setToolTip(QString::fromUtf8(hint));
        action->setStatusTip(QString::fromUtf8(hint));
        addAction(action);
        return action;
    };
    Action_Post = makeAction("Action_Post", "Opslaan", "Wijzigingen opslaan");
    Action_Cancel = makeAction("Action_Cancel", "Negeren", "Wijzigen negeren");
    Action_Wissen = makeAction("Action_Wissen", "Wissen", "Regel(s) wissen");
    Action_Wissen->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Delete));
    // Escape cancels the edit as well (keyPressEvent): fields let it through to the window.
    Action_Post->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Action_Close->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4));
    connect(Action_Post, &QAction::triggered, this, [this] { Action_PostExecute(); });
    connect(Action_Cancel, &QAction::triggered, this, [this] { Action_CancelExecute(); });
    connect(Action_Wissen, &QAction::triggered, this, [this] { Action_WissenExecute(); });

    wwDBNavigator->setButtonAction(DbNavigator::Button::Post, Action_Post);
    wwDBNavigator->setButtonAction(DbNavigator::Button::Cancel, Action_Cancel);
    attachDataSource(wwDataSource);
}

void TBasisDbForm::attachDataSource(DataSource *source)
{
    if (!source || m_sources.contains(source))
        return;
    m_sources << source;
    connect(source, &DataSource::stateChanged, this, [this] { wwDataSourceStateChange(); });
    wwDataSourceStateChange();
}

bool TBasisDbForm::isEditing() const
{
    return std::any_of(m_sources.begin(), m_sources.end(),
                       [](const QPointer<DataSource> &source) { return source && source->isEditing(); });
}

void TBasisDbForm::wwDataSourceStateChange()
{
    const bool editing = isEditing();
    Action_Post->setEnabled(editing);
    Action_Cancel->setEnabled(editing);
    Action_Close->setEnabled(!editing);
    Action_Wissen->setEnabled(!editing);
}

bool TBasisDbForm::postRecords()
{
    for (const QPointer<DataSource> &source : std::as_const(m_sources)) {
        if (!source || !source->isEditing())
            continue;
        if (!source->updateRecord() || !TableActions::post(*source->table()))
            return false;
    }
    m_saved = true;
    return true;
}

void TBasisDbForm::cancelRecords()
{
    for (const QPointer<DataSource> &source : std::as_const(m_sources)) {
        if (source && source->isEditing())
            TableActions::cancel(*source->table());
    }
    m_saved = false;
}

void TBasisDbForm::Action_PostExecute()
{
    postRecords();
}

void TBasisDbForm::Action_CancelExecute()
{
    cancelRecords();
}

void TBasisDbForm::Action_WissenExecute()
{
    m_deleteConfirmed = Dlg::ask(withNames(QStringLiteral("Weet u zeker dat u deze regel(s) wilt wissen?"),
                                           deletionCaptions()),
                                 Dlg::captionWarning, Dlg::Answer::No, Dlg::Kind::Warning);
}

QStringList TBasisDbForm::deletionCaptions() const
{
    const DataSource *source = wwDBNavigator->dataSource() ? wwDBNavigator->dataSource() : wwDataSource;
    const Table *table = source ? source->table() : nullptr;
    if (!table || !table->isOpen() || table->isEmpty())
        return {};
    for (const char *name : {"Naam", "Omschrijving", "OmschrijvingLang", "Artikelgroep", "Eenheid"}) {
        const int field = table->fieldIndex(QLatin1String(name));
        if (field >= 0)
            return {table->value(field).toString().simplified()};
    }
    return {};
}

QString TBasisDbForm::withNames(const QString &question, const QStringList &names)
{
    constexpr int shown = 10;
    QString text = question;
    for (int i = 0; i < names.size() && i < shown; ++i)
        text += u'\n' + (names[i].isEmpty() ? QStringLiteral("(zonder naam)") : names[i]);
    if (names.size() > shown)
        text += QStringLiteral("\nen nog %1 regel(s)").arg(names.size() - shown);
    return text;
}

// The close rule of the base comes first; a record in edit mode is then stored or dropped as
// the user answers. Cancel keeps it in edit mode; the window stays open in every case, since
// "Sluiten" is disabled while editing.
bool TBasisDbForm::canClose()
{
    const bool allowed = TBasisForm::canClose();
    if (!isEditing())
        return allowed;
    switch (Dlg::askYesNoCancel(QStringLiteral("Wijzigingen opslaan?"), QStringLiteral("Opslaan"))) {
    case Dlg::Answer::Yes:
        postRecords();
        break;
    case Dlg::Answer::No:
        cancelRecords();
        break;
    default:
        return false;
    }
    return allowed && !isEditing();
}

// Escape while a record is edited is "Negeren"; otherwise the close rules of the base hold.
void TBasisDbForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier && Action_Cancel->isEnabled()
        && isEditing()) {
        event->accept();
        Action_Cancel->trigger();
        return;
    }
    TBasisForm::keyPressEvent(event);
}

void TBasisDbForm::showEvent(QShowEvent *event)
{
    setNavigatorHints();
    TBasisForm::showEvent(event);
}

void TBasisDbForm::setNavigatorHints()
{
    using Button = DbNavigator::Button;
    const std::pair<Button, const char *> hints[] = {
        {Button::First, "Ga naar eerste regel"},
        {Button::PriorPage, "Blader 10 regels terug"},
        {Button::Prior, "Ga naar vorige regel"},
        {Button::Next, "Ga naar volgende regel"},
        {Button::NextPage, "Blader 10 regels vooruit"},
        {Button::Last, "Ga naar laatste regel"},
        {Button::Insert, "Nieuwe regel invoeren"},
        {Button::Delete, "Regel(s) wissen"},
        {Button::Edit, "Huidige regel wijzigen"},
        {Button::Post, "Wijzigingen opslaan"},
        {Button::Cancel, "Wijzigen negeren"},
        {Button::Refresh, "Regels verversen"},
        {Button::SaveBookmark, "Markeer huidige regel"},
        {Button::RestoreBookmark, "Keer terug naar gemarkeerde regel"},
        {Button::Filter, "Zet een filter op de regels"},
        {Button::RecordView, "Toon de huidige regel"},
        {Button::Locate, "Zoek een bepaalde regel"},
        {Button::Search, "Zoeken"},
    };
    wwDBNavigator->setPageSize(10);
    for (const auto &[button, hint] : hints)
        wwDBNavigator->setHint(button, QString::fromUtf8(hint));
}
