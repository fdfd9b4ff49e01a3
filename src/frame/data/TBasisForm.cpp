#include "frame/data/TBasisForm.h"

#include "frame/MenuKeys.h"
#include "frame/ShowModal.h"
#include "frame/WidgetPlacement.h"
#include "frame/UserSettings.h"
#include "frame/data/ApplicationMinimizer.h"
#include "frame/data/DbGrid.h"
#include "frame/data/TRtfEditor.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString keySplitter = QStringLiteral("%1.Positie");
// The first size of a window that can be resized, within the screen.
constexpr QSize defaultResizableSize(1100, 720);

} // namespace

TBasisForm::TBasisForm(QWidget *parent)
    : QDialog(parent)
{
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint
                   | Qt::WindowContextHelpButtonHint);
    setSizeGripEnabled(false);

    m_toolBar = new QToolBar(this);
    m_toolBar->setObjectName(QStringLiteral("ToolBar"));
    m_toolBar->setMovable(false);
    m_toolBar->setFloatable(false);
    m_spacer = new QWidget(m_toolBar);
    m_spacer->setObjectName(QStringLiteral("ToolbarSpacer"));
    m_spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_spacerAction = m_toolBar->addWidget(m_spacer);

    Action_Close = new QAction(QStringLiteral("Sluiten"), this);
    Action_Close->setObjectName(QStringLiteral("Action_Close"));
    Action_Close->setToolTip(QStringLiteral("Dit venster sluiten"));
    Action_Close->setStatusTip(QStringLiteral("Dit venster sluiten"));
    Action_Close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    addAction(Action_Close);
    connect(Action_Close, &QAction::triggered, this, [this] { Action_CloseExecute(); });
    BtnExit = new QToolButton(m_toolBar);
    BtnExit->setObjectName(QStringLiteral("BtnExit"));
    BtnExit->setDefaultAction(Action_Close);
    BtnExit->setFocusPolicy(Qt::NoFocus);
    m_toolBar->addWidget(BtnExit);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_hintPanel = new QLabel(m_statusBar);
    m_hintPanel->setObjectName(QStringLiteral("StatusPanel_Hint"));
    m_statusBar->addWidget(m_hintPanel, 1);

    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_toolBar);
    m_client = new QVBoxLayout;
    m_client->setContentsMargins(4, 4, 4, 4);
    m_layout->addLayout(m_client, 1);
    m_layout->addWidget(m_statusBar);
}

TBasisForm::~TBasisForm() = default;

void TBasisForm::setMenuBar(QMenuBar *menuBar)
{
    m_layout->setMenuBar(menuBar);
    if (menuBar)
        MenuKeys::addMenuBarKey(this, menuBar);
}

UserSettings &TBasisForm::userSettings()
{
    if (m_settings)
        return *m_settings;
    // A window opened from another window keeps its settings in the same file.
    for (QWidget *owner = parentWidget(); owner; owner = owner->parentWidget()) {
        if (auto *form = qobject_cast<TBasisForm *>(owner))
            return form->userSettings();
    }
    if (!m_ownSettings)
        m_ownSettings = std::make_unique<UserSettings>();
    return *m_ownSettings;
}

QString TBasisForm::settingsSection() const
{
    return objectName().isEmpty() ? QString::fromLatin1(metaObject()->className()) : objectName();
}

void TBasisForm::storeLayoutOf(DbGrid *grid)
{
    m_grids << grid;
}

void TBasisForm::storeLayoutOf(QSplitter *splitter)
{
    m_splitters << splitter;
}

void TBasisForm::saveLayout(UserSettings &settings, const QString &section)
{
    for (const QPointer<DbGrid> &grid : std::as_const(m_grids)) {
        if (grid)
            grid->saveLayout(settings, section);
    }
    for (const QPointer<QSplitter> &splitter : std::as_const(m_splitters)) {
        if (splitter)
            settings.writeString(section, keySplitter.arg(splitter->objectName()),
                                 QString::fromLatin1(splitter->saveState().toBase64()));
    }
}

void TBasisForm::restoreLayout(const UserSettings &settings, const QString &section)
{
    for (const QPointer<DbGrid> &grid : std::as_const(m_grids)) {
        if (grid)
            grid->restoreLayout(settings, section);
    }
    for (const QPointer<QSplitter> &splitter : std::as_const(m_splitters)) {
        const QString state = settings.readString(section, keySplitter.arg(splitter->objectName()));
        if (splitter && !state.isEmpty())
            splitter->restoreState(QByteArray::fromBase64(state.toLatin1()));
    }
}

void TBasisForm::StartEditor(Table &table, const QString &field)
{
    TRtfEditor editor(this, &userSettings());
    editor.setMemoField(&table, field);
    showModal(&editor);
}

void TBasisForm::Action_CloseExecute()
{
    close();
}

void TBasisForm::reject()
{
    close();
}

void TBasisForm::closeWith(int result)
{
    m_closeResult = result;
    if (!close())
        m_closeResult = QDialog::Rejected;
}

bool TBasisForm::canClose()
{
    return Action_Close->isEnabled();
}

void TBasisForm::closeEvent(QCloseEvent *event)
{
    if (!canClose()) {
        event->ignore();
        return;
    }
    UserSettings &settings = userSettings();
    if (m_layoutReset) {
        settings.eraseSection(settingsSection());
    } else {
        saveLayout(settings, settingsSection());
        if (!m_fixedBorder)
            settings.writePlacement(settingsSection(), WidgetPlacement::capture(*this));
    }
    settings.save();
    event->accept();
    QDialog::done(m_closeResult);
}

void TBasisForm::showEvent(QShowEvent *event)
{
    if (!m_shown) {
        m_shown = true;
        restoreLayout(userSettings(), settingsSection());
        fixDateFormats();
        MenuKeys::assignAll(this, qobject_cast<QMenuBar *>(m_layout->menuBar()));
        const QScreen *screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
        if (m_fixedBorder) {
            if (screen)
                move(screen->availableGeometry().center() - rect().center());
            setFixedSize(sizeHint().expandedTo(size()));
        } else {
            // A window that can be resized opens as the user left it, else large.
            WidgetPlacement::apply(*this, userSettings().readPlacement(settingsSection()),
                                   size().expandedTo(defaultResizableSize));
        }
    }
    QDialog::showEvent(event);
}

// Qt's date pickers show the program's short date, whatever the locale would make of it.
void TBasisForm::fixDateFormats()
{
    for (QDateEdit *edit : findChildren<QDateEdit *>()) {
        if (edit->displayFormat() == edit->locale().dateFormat(QLocale::ShortFormat))
            edit->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    }
}

void TBasisForm::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && isMinimized() && !ApplicationMinimizer::isWatching())
        ApplicationMinimizer::minimizeAll(this);
}

bool TBasisForm::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        m_hintPanel->setText(static_cast<QStatusTipEvent *>(event)->tip());
        return true;
    }
    return QDialog::event(event);
}

// An Enter that the focused control leaves alone (edits, check boxes, combo boxes) moves on
// to the next field; controls that need Enter (buttons, multi-line text, grids) keep it.
// Enter and Escape never close the window by themselves.
void TBasisForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_enterMovesOn && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
            focusNextChild();
        event->accept();
        return;
    case Qt::Key_Escape:
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}
