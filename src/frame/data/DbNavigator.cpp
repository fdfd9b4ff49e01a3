#include "frame/data/DbNavigator.h"

#include "core/Dlg.h"
#include "database/Table.h"
#include "frame/data/DataSource.h"
#include "frame/data/TableActions.h"

#include <QAction>
#include <QEvent>
#include <QHBoxLayout>
#include <QStyle>
#include <QToolButton>

namespace {

struct ButtonLook {
    const char *name;
    QStyle::StandardPixmap icon; // SP_CustomBase: text only
    const char *text;
};

constexpr ButtonLook looks[DbNavigator::ButtonCount] = {
    {"First", QStyle::SP_MediaSkipBackward, "|<"},
    {"PriorPage", QStyle::SP_MediaSeekBackward, "<<"},
    {"Prior", QStyle::SP_ArrowLeft, "<"},
    {"Next", QStyle::SP_ArrowRight, ">"},
    {"NextPage", QStyle::SP_MediaSeekForward, ">>"},
    {"Last", QStyle::SP_MediaSkipForward, ">|"},
    {"Insert", QStyle::SP_CustomBase, "+"},
    {"Delete", QStyle::SP_CustomBase, "\xe2\x88\x92"},
    {"Edit", QStyle::SP_CustomBase, "\xe2\x9c\x8e"},
    {"Post", QStyle::SP_DialogApplyButton, "\xe2\x9c\x93"},
    {"Cancel", QStyle::SP_DialogCancelButton, "\xe2\x9c\x97"},
    {"Refresh", QStyle::SP_BrowserReload, "\xe2\x86\xbb"},
    {"SaveBookmark", QStyle::SP_CustomBase, "\xe2\x98\x85"},
    {"RestoreBookmark", QStyle::SP_CustomBase, "\xe2\x98\x86"},
    {"Filter", QStyle::SP_CustomBase, "F"},
    {"RecordView", QStyle::SP_FileDialogDetailedView, "R"},
    {"Locate", QStyle::SP_FileDialogContentsView, "?"},
    {"Search", QStyle::SP_CustomBase, "Z"},
};

} // namespace

QList<DbNavigator::Button> DbNavigator::allButtons()
{
    QList<Button> buttons;
    for (int i = 0; i < ButtonCount; ++i)
        buttons << Button(i);
    return buttons;
}

DbNavigator::DbNavigator(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("wwDBNavigator"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (int i = 0; i < ButtonCount; ++i) {
        auto *button = new QToolButton(this);
        button->setObjectName(QStringLiteral("NavButton_") + QLatin1String(looks[i].name));
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoRaise(true);
        button->setText(QString::fromUtf8(looks[i].text));
        if (looks[i].icon != QStyle::SP_CustomBase)
            button->setIcon(style()->standardIcon(looks[i].icon));
        const Button which = Button(i);
        connect(button, &QToolButton::clicked, this, [this, which] { click(which); });
        layout->addWidget(button);
        m_buttons[i] = button;
    }
    setDefaultHints();
    updateButtons();
}

void DbNavigator::setDefaultHints()
{
    const QString hints[ButtonCount] = {
        QStringLiteral("Ga naar de eerste regel"),
        QStringLiteral("Ga %d regels terug"),
        QStringLiteral("Ga naar vorige regel"),
        QStringLiteral("Ga naar de volgende regel"),
        QStringLiteral("Ga %d regels verder"),
        QStringLiteral("Ga naar de laatste regel"),
        QStringLiteral("Regel invoegen"),
        QStringLiteral("Deze regel wissen?"),
        QStringLiteral("Regel wijzigen"),
        QStringLiteral("Wijzigingen huidige regel opslaan"),
        QStringLiteral("Wijzigingen ongedaan maken?"),
        QStringLiteral("Regels verversen"),
        QStringLiteral("Deze regel markeren"),
        QStringLiteral("Ga naar gemarkeerde regel"),
        QStringLiteral("Gegevens filteren"),
        QStringLiteral("Toon de huidige regel"),
        QStringLiteral("Zoek een regel"),
        QStringLiteral("Zoek een regel"),
    };
    for (int i = 0; i < ButtonCount; ++i) {
        QString text = hints[i];
        text.replace(QLatin1String("%d"), QString::number(m_pageSize));
        setHint(Button(i), text);
    }
}

DataSource *DbNavigator::dataSource() const
{
    return m_source;
}

void DbNavigator::setDataSource(DataSource *source)
{
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    m_bookmark = 0;
    if (source) {
        for (auto signal : {&DataSource::stateChanged, &DataSource::currentChanged, &DataSource::viewChanged,
                            &DataSource::tableChanged})
            connect(source, signal, this, &DbNavigator::updateButtons);
    }
    updateButtons();
}

void DbNavigator::setVisibleButtons(const QList<Button> &buttons)
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setVisible(buttons.contains(Button(i)));
}

QList<DbNavigator::Button> DbNavigator::visibleButtons() const
{
    QList<Button> buttons;
    for (int i = 0; i < ButtonCount; ++i) {
        if (!m_buttons[i]->isHidden())
            buttons << Button(i);
    }
    return buttons;
}

void DbNavigator::setHint(Button button, const QString &hint)
{
    m_buttons[index(button)]->setToolTip(hint);
    m_buttons[index(button)]->setStatusTip(hint);
}

QString DbNavigator::hint(Button button) const
{
    return m_buttons[index(button)]->toolTip();
}

void DbNavigator::setButtonAction(Button button, QAction *action)
{
    if (QAction *previous = m_actions[index(button)])
        disconnect(previous, nullptr, this, nullptr);
    m_actions[index(button)] = action;
    if (action)
        connect(action, &QAction::changed, this, &DbNavigator::updateButtons);
    updateButtons();
}

void DbNavigator::setPageSize(int rows)
{
    m_pageSize = std::max(1, rows);
}

void DbNavigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::EnabledChange)
        updateButtons();
}

bool DbNavigator::isButtonEnabled(Button button) const
{
    if (!isEnabled() || !m_source || !m_source->isActive())
        return false;
    const QAction *action = m_actions[index(button)];
    if (action && !action->isEnabled())
        return false;
    const Table &table = *m_source->table();
    const bool editing = table.isEditing();
    const int rows = table.recordCount();
    const int row = table.row();
    switch (button) {
    case Button::First:
    case Button::PriorPage:
    case Button::Prior:
        return rows > 0 && (row > 0 || editing);
    case Button::Next:
    case Button::NextPage:
    case Button::Last:
        return rows > 0 && (row < rows - 1 || editing);
    case Button::Insert:
        return !editing;
    case Button::Delete:
    case Button::Edit:
        return !editing && rows > 0;
    case Button::Post:
    case Button::Cancel:
        return editing;
    case Button::Refresh:
        return !editing;
    case Button::SaveBookmark:
        return rows > 0 && table.state() != Table::State::Insert;
    case Button::RestoreBookmark:
        return m_bookmark != 0;
    case Button::RecordView:
        return rows > 0 || editing;
    case Button::Filter:
    case Button::Locate:
    case Button::Search:
        return true;
    }
    return false;
}

void DbNavigator::updateButtons()
{
    for (int i = 0; i < ButtonCount; ++i)
        m_buttons[i]->setEnabled(isButtonEnabled(Button(i)));
}

void DbNavigator::click(Button button)
{
    if (!isButtonEnabled(button))
        return;
    if (QAction *action = m_actions[index(button)])
        action->trigger();
    else
        run(button);
    updateButtons();
    emit buttonClicked(button);
}

void DbNavigator::run(Button button)
{
    Table &table = *m_source->table();
    const auto move = [this, &table](auto work) {
        if (m_source->updateRecord())
            TableActions::run([&] { work(table); });
    };
    switch (button) {
    case Button::First: move([](Table &t) { t.first(); }); break;
    case Button::PriorPage: move([this](Table &t) { t.moveBy(-m_pageSize); }); break;
    case Button::Prior: move([](Table &t) { t.prior(); }); break;
    case Button::Next: move([](Table &t) { t.next(); }); break;
    case Button::NextPage: move([this](Table &t) { t.moveBy(m_pageSize); }); break;
    case Button::Last: move([](Table &t) { t.last(); }); break;
    case Button::Insert: move([](Table &t) { t.append(); }); break;
    case Button::Delete:
        if (!m_confirmDelete || Dlg::ask(QStringLiteral("Regel wissen?")))
            TableActions::run([&table] { table.remove(); });
        break;
    case Button::Edit: TableActions::run([&table] { table.edit(); }); break;
    case Button::Post:
        if (m_source->updateRecord())
            TableActions::post(table);
        break;
    case Button::Cancel: TableActions::cancel(table); break;
    case Button::Refresh: TableActions::run([&table] { table.refresh(); }); break;
    case Button::SaveBookmark: m_bookmark = table.bookmark(); break;
    case Button::RestoreBookmark: move([this](Table &t) { t.gotoBookmark(m_bookmark); }); break;
    case Button::Filter: emit filterRequested(); break;
    case Button::RecordView: emit recordViewRequested(); break;
    case Button::Locate: emit locateRequested(); break;
    case Button::Search: emit searchRequested(); break;
    }
}
