#include "database/maintenance/window/TFrm_DBFuncties.h"

#include "core/Dlg.h"
#include "database/Schema.h"
#include "database/TDm_DBFuncties.h"
#include "database/maintenance/DataBackup.h"
#include "database/maintenance/DatabaseMaintenance.h"
#include "database/maintenance/MaintenanceTexts.h"
#include "database/maintenance/window/TabStopDelegate.h"
#include "database/maintenance/window/WindowProgress.h"
#include "frame/ShowModal.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString zipFilter = QStringLiteral("Zip bestanden (*.zip)");
const QString listHint = QStringLiteral("Selecteer de te bewerken bestanden");
const QList<int> tabStops = {40, 60};

// The busy cursor for as long as it lives, also when the work fails.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor &) = delete;
    WaitCursor &operator=(const WaitCursor &) = delete;
};

bool needsSafetyBackup(int operation)
{
    return operation == TFrm_DBFuncties::Indexeren || operation == TFrm_DBFuncties::Herbouwen
           || operation == TFrm_DBFuncties::Converteren;
}

} // namespace

TFrm_DBFuncties::TFrm_DBFuncties(DatabaseMaintenance &maintenance, int operation, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowContextHelpButtonHint
                          | Qt::MSWindowsFixedSizeDialogHint),
      m_maintenance(maintenance),
      m_operation(operation)
{
    setObjectName(QStringLiteral("Frm_DBFuncties"));
    setWindowTitle(QStringLiteral("Bestanden ") + operationName(operation));
    buildControls();
    m_progress = std::make_unique<WindowProgress>(m_progressBar);

    const auto &catalogue = m_maintenance.dbf().catalogue();
    for (int k = 1; k <= tableCount; ++k) {
        auto *item = new QListWidgetItem(catalogue[k].Description, m_list);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    connect(m_list, &QListWidget::itemChanged, this, &TFrm_DBFuncties::updateButtons);

    m_ready = operation == Indexeren || operation == Herbouwen || operation == Converteren || operation == Controleren;
    m_email->setEnabled(false);
    showIdleButtons();

    adjustSize();
    setFixedSize(sizeHint());
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

TFrm_DBFuncties::~TFrm_DBFuncties()
{
    m_maintenance.setProgress(nullptr);
}

void TFrm_DBFuncties::open(TDm_DBFuncties &dbf, int operation, QWidget *owner)
{
    if (!isOperation(operation))
        return;
    DatabaseMaintenance maintenance(dbf);
    TFrm_DBFuncties window(maintenance, operation, owner);
    showModal(&window);
}

bool TFrm_DBFuncties::isOperation(int operation) { return !operationName(operation).isEmpty(); }

QString TFrm_DBFuncties::operationName(int operation)
{
    switch (operation) {
    case Indexeren: return QStringLiteral("Indexeren");
    case Herbouwen: return QStringLiteral("Repareren");
    case Converteren: return QStringLiteral("Converteren");
    case Exporteren: return QStringLiteral("Exporteren");
    case Controleren: return QStringLiteral("Controleren");
    case Veiligstellen: return QStringLiteral("Veiligstellen");
    case Terugzetten: return QStringLiteral("Terugzetten");
    default: return {};
    }
}

// ---- Controls --------------------------------------------------------------

void TFrm_DBFuncties::buildControls()
{
    auto *layout = new QVBoxLayout(this);

    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("CheckList_Bestanden"));
    m_list->setToolTip(listHint);
    m_list->setStatusTip(listHint);
    m_list->setItemDelegate(new TabStopDelegate(tabStops, m_list));
    m_list->setMinimumHeight(m_list->fontMetrics().height() * 20);
    m_list->setMinimumWidth(m_list->fontMetrics().averageCharWidth() * (tabStops.last() + 24));
    layout->addWidget(m_list);

    // Laid out from right to left: "Einde" sits at the far right.
    m_toolbar = new QWidget(this);
    m_toolbar->setObjectName(QStringLiteral("ToolBar"));
    m_toolbar->setFocusPolicy(Qt::StrongFocus);
    auto *buttons = new QHBoxLayout(m_toolbar);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch();
    m_email = addButton(QStringLiteral("E-Mail"), QStringLiteral("Button_EMail"));
    m_email->setToolTip(QStringLiteral("Stuur backup per e-mail naar supportafdeling"));
    m_email->setStatusTip(m_email->toolTip());
    m_geen = addButton(QStringLiteral("Geen"), QStringLiteral("Button_Geen"));
    m_alles = addButton(QStringLiteral("Alles"), QStringLiteral("Button_Alles"));
    m_stopButton = addButton(QStringLiteral("Stop"), QStringLiteral("Button_Stop"));
    m_start = addButton(QStringLiteral("Start"), QStringLiteral("Button_Start"));
    m_export = addButton(QStringLiteral("Export"), QStringLiteral("Button_Export"));
    m_einde = addButton(QStringLiteral("Einde"), QStringLiteral("Button_Einde"));
    layout->addWidget(m_toolbar);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar"));
    m_statusBar->setSizeGripEnabled(false);
    m_progressBar = new QProgressBar(m_statusBar);
    m_progressBar->setObjectName(QStringLiteral("ProgressBar"));
    m_progressBar->setMinimumWidth(m_list->fontMetrics().averageCharWidth() * 30);
    m_progressBar->hide();
    m_statusBar->addPermanentWidget(m_progressBar);
    if (m_operation == Exporteren) {
        m_directoryChooser = buildDirectoryChooser();
        m_statusBar->addPermanentWidget(m_directoryChooser);
    } else if (m_operation == Veiligstellen || m_operation == Terugzetten) {
        m_archiveField = buildArchiveField(m_operation == Veiligstellen);
        m_statusBar->addPermanentWidget(m_archiveField);
    }
    layout->addWidget(m_statusBar);

    connect(m_start, &QPushButton::clicked, this, &TFrm_DBFuncties::StartClick);
    connect(m_export, &QPushButton::clicked, this, &TFrm_DBFuncties::StartClick);
    connect(m_stopButton, &QPushButton::clicked, this, &TFrm_DBFuncties::StopClick);
    connect(m_alles, &QPushButton::clicked, this, &TFrm_DBFuncties::AllesClick);
    connect(m_geen, &QPushButton::clicked, this, &TFrm_DBFuncties::GeenClick);
    connect(m_einde, &QPushButton::clicked, this, &TFrm_DBFuncties::reject);
    connect(m_email, &QPushButton::clicked, this, &TFrm_DBFuncties::EMailClick);
}

QPushButton *TFrm_DBFuncties::addButton(const QString &caption, const QString &name)
{
    auto *button = new QPushButton(caption, m_toolbar);
    button->setObjectName(name);
    button->setAutoDefault(false);
    m_toolbar->layout()->addWidget(button);
    return button;
}

QWidget *TFrm_DBFuncties::buildDirectoryChooser()
{
    auto *chooser = new QWidget(m_statusBar);
    auto *row = new QHBoxLayout(chooser);
    row->setContentsMargins(0, 0, 0, 0);
    m_directoryEdit = new QLineEdit(chooser);
    m_directoryEdit->setObjectName(QStringLiteral("Edit_ExportMap"));
    m_directoryEdit->setMinimumWidth(m_directoryEdit->fontMetrics().averageCharWidth() * 40);
    auto *browse = new QToolButton(chooser);
    browse->setObjectName(QStringLiteral("Button_ExportMap"));
    browse->setText(QStringLiteral("..."));
    row->addWidget(m_directoryEdit);
    row->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, &TFrm_DBFuncties::DirectoryButtonClick);
    connect(m_directoryEdit, &QLineEdit::editingFinished, this, &TFrm_DBFuncties::DirectoryFieldExit);
    return chooser;
}

QWidget *TFrm_DBFuncties::buildArchiveField(bool save)
{
    auto *field = new QWidget(m_statusBar);
    auto *row = new QHBoxLayout(field);
    row->setContentsMargins(0, 0, 0, 0);
    m_archiveEdit = new QLineEdit(field);
    m_archiveEdit->setObjectName(QStringLiteral("Edit_Archief"));
    m_archiveEdit->setMinimumWidth(m_archiveEdit->fontMetrics().averageCharWidth() * 40);
    auto *browse = new QToolButton(field);
    browse->setObjectName(QStringLiteral("Button_Archief"));
    browse->setText(QStringLiteral("..."));
    row->addWidget(m_archiveEdit);
    row->addWidget(browse);
    connect(browse, &QToolButton::clicked, this, &TFrm_DBFuncties::ArchiveButtonClick);
    connect(m_archiveEdit, &QLineEdit::textChanged, this, &TFrm_DBFuncties::ArchiveNameChanged);
    if (save)
        connect(m_archiveEdit, &QLineEdit::editingFinished, this, &TFrm_DBFuncties::SaveFieldExit);
    return field;
}

QWidget *TFrm_DBFuncties::operationControl() const
{
    return m_directoryChooser ? m_directoryChooser : m_archiveField;
}

// ---- State -----------------------------------------------------------------

void TFrm_DBFuncties::showIdleButtons()
{
    m_export->setVisible(m_operation == Exporteren);
    m_start->setVisible(m_operation != Exporteren);
    m_stopButton->hide();
    m_email->setVisible(m_operation == Veiligstellen);
    m_einde->setEnabled(true);
    m_progressBar->hide();
    if (QWidget *control = operationControl())
        control->show();
    updateButtons();
}

void TFrm_DBFuncties::updateButtons()
{
    if (m_running)
        return;
    const int ticked = int(tickedRows().size());
    const bool all = ticked == m_list->count();
    const bool canStart = ticked > 0 && m_ready;
    m_start->setEnabled(canStart);
    m_export->setEnabled(canStart);
    m_alles->setVisible(!all);
    m_alles->setEnabled(!all);
    m_geen->setVisible(all);
    m_geen->setEnabled(all);
}

QList<int> TFrm_DBFuncties::tickedRows() const
{
    QList<int> rows;
    for (int row = 0; row < m_list->count(); ++row) {
        if (m_list->item(row)->checkState() == Qt::Checked)
            rows << row;
    }
    return rows;
}

void TFrm_DBFuncties::setLineText(int row, const QString &result)
{
    QString text = m_maintenance.dbf().catalogue()[row + 1].Description + QLatin1Char('\t') + operationName(m_operation);
    if (!result.isEmpty())
        text += QLatin1Char('\t') + result;
    m_list->item(row)->setText(text);
}

void TFrm_DBFuncties::beginRun(bool withProgress)
{
    m_running = true;
    m_stop = false;
    m_problems.clear();
    m_notes.clear();
    m_export->hide();
    m_start->hide();
    m_alles->hide();
    m_geen->hide();
    m_einde->setEnabled(false);
    if (QWidget *control = operationControl())
        control->hide();
    m_progressBar->setVisible(withProgress);
    m_progressBar->reset();
    m_maintenance.setProgress(m_progress.get());
}

void TFrm_DBFuncties::endRun()
{
    m_maintenance.setProgress(nullptr);
    m_running = false;
    showIdleButtons();
    m_toolbar->setFocus();
}

void TFrm_DBFuncties::noteResult(int row, bool succeeded, const QString &detail)
{
    setLineText(row, succeeded ? MaintenanceTexts::done : MaintenanceTexts::failed);
    m_list->item(row)->setToolTip(detail);
    if (detail.isEmpty())
        return;
    const QString line = m_maintenance.dbf().catalogue()[row + 1].Description.trimmed() + QStringLiteral(": ") + detail;
    (succeeded ? m_notes : m_problems) << line;
}

void TFrm_DBFuncties::reportProblems()
{
    if (!m_problems.isEmpty())
        Dlg::warning(QStringLiteral("Niet alles is gelukt:\r\n\r\n") + m_problems.join(QLatin1String("\r\n")));
    else if (!m_notes.isEmpty())
        Dlg::information(m_notes.join(QLatin1String("\r\n")));
}

void TFrm_DBFuncties::closeEvent(QCloseEvent *event)
{
    if (m_running) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrm_DBFuncties::reject()
{
    if (!m_running)
        QDialog::reject();
}

// ---- Handlers --------------------------------------------------------------

void TFrm_DBFuncties::StartClick()
{
    if (m_running || tickedRows().isEmpty() || !m_ready)
        return;
    if (m_operation == Veiligstellen)
        runBackup();
    else if (m_operation == Terugzetten)
        runRestore();
    else
        runTables();
}

void TFrm_DBFuncties::StopClick() { m_stop = true; }

void TFrm_DBFuncties::AllesClick()
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(Qt::Checked);
}

void TFrm_DBFuncties::GeenClick()
{
    for (int row = 0; row < m_list->count(); ++row)
        m_list->item(row)->setCheckState(Qt::Unchecked);
}

void TFrm_DBFuncties::EMailClick()
{
    if (m_writtenArchive.isEmpty())
        return;
    const QString subject = MailHandOff::backupSubject(m_maintenance.firmName());
    if (!m_mail.send(MailHandOff::supportMailbox, subject, m_writtenArchive))
        Dlg::warning(QStringLiteral("Er kan geen e-mailprogramma gestart worden.\r\nStuur het bestand %1 zelf naar %2.")
                         .arg(m_writtenArchive, MailHandOff::supportMailbox));
}

void TFrm_DBFuncties::DirectoryButtonClick()
{
    const QString start = m_exportDirectory.isEmpty() ? m_maintenance.dbf().exportDirectory() : m_exportDirectory;
    QFileDialog dialog(this, QStringLiteral("Selecteer de map met de DOS versie"), start);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::FileName, QStringLiteral("Map naam"));
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("Schijf stations"));
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("Mappen"));
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("OK"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Annuleer"));
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_directoryEdit->setText(QDir::toNativeSeparators(dialog.selectedFiles().first()));
    DirectoryFieldExit();
}

void TFrm_DBFuncties::DirectoryFieldExit()
{
    const QString directory = m_directoryEdit->text().trimmed();
    m_exportDirectory = directory;
    m_ready = !directory.isEmpty() && QFileInfo(directory).isDir();
    updateButtons();
}

void TFrm_DBFuncties::ArchiveButtonClick()
{
    const bool save = m_operation == Veiligstellen;
    QFileDialog dialog(this, QString(), m_archiveName.isEmpty() ? m_maintenance.dbf().dataDirectory() : m_archiveName);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setNameFilter(zipFilter);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    m_archiveEdit->setText(dialog.selectedFiles().first());
    if (save)
        SaveFieldExit();
}

void TFrm_DBFuncties::ArchiveNameChanged(const QString &text)
{
    m_archiveName = text.trimmed();
    m_ready = !m_archiveName.isEmpty();
    updateButtons();
}

void TFrm_DBFuncties::SaveFieldExit()
{
    const QString name = DataBackup::archiveName(m_archiveEdit->text());
    if (name.isEmpty())
        return;
    m_archiveEdit->setText(QFileInfo(name).absoluteFilePath());
}

// ---- Runs ------------------------------------------------------------------

bool TFrm_DBFuncties::work(int k)
{
    switch (m_operation) {
    case Indexeren: return m_maintenance.ReIndex(k);
    case Herbouwen: return m_maintenance.Rebuild(k);
    case Converteren: return m_maintenance.ConvertTable(k);
    case Exporteren: return m_maintenance.ExportTable(k, m_exportDirectory);
    case Controleren: return m_maintenance.Verify(k);
    default: return false;
    }
}

void TFrm_DBFuncties::runTables()
{
    const QList<int> rows = tickedRows();
    beginRun(m_operation != Indexeren);
    m_stopButton->show();
    m_stopButton->setEnabled(true);

    if (needsSafetyBackup(m_operation)) {
        bool saved = false;
        {
            const WaitCursor busy;
            saved = m_maintenance.MakeSafetyBackup();
        }
        if (!saved) {
            endRun();
            Dlg::error(QStringLiteral("De veiligheidskopie kan niet gemaakt worden: %1.\r\nEr is niets gewijzigd.")
                           .arg(m_maintenance.lastProblem()));
            return;
        }
        if (!m_maintenance.safetyBackupPath().isEmpty())
            m_statusBar->showMessage(QStringLiteral("Veiligheidskopie: ") + m_maintenance.safetyBackupPath());
    }

    for (int row : rows) {
        QListWidgetItem *item = m_list->item(row);
        item->setCheckState(Qt::Unchecked);
        setLineText(row);
        m_list->setCurrentItem(item);
        m_list->repaint();
        m_progressBar->reset();
        bool succeeded = false;
        {
            const WaitCursor busy;
            succeeded = work(row + 1);
        }
        // A table finished while "Stop" was pressed shows its real result; the run ends after it.
        noteResult(row, succeeded, succeeded ? m_maintenance.lastNote() : m_maintenance.lastProblem());
        QApplication::processEvents();
        if (m_stop)
            break;
    }
    endRun();
    reportProblems();
}

void TFrm_DBFuncties::runBackup()
{
    const QList<int> rows = tickedRows();
    beginRun(true);
    QList<int> tables;
    for (int row : rows) {
        m_list->item(row)->setCheckState(Qt::Unchecked);
        setLineText(row);
        tables << row + 1;
    }
    ArchiveOutcome outcome;
    {
        const WaitCursor busy;
        outcome = m_maintenance.Backup(m_archiveName, tables);
    }
    for (int row : rows)
        noteResult(row, outcome.succeeded(row + 1), outcome.problems.value(row + 1));
    if (!outcome.problem.isEmpty())
        m_problems.prepend(outcome.problem);
    const bool written = outcome.anySucceeded();
    m_writtenArchive = written ? outcome.archivePath : QString();
    endRun();
    m_email->setEnabled(written);
    reportProblems();
}

void TFrm_DBFuncties::runRestore()
{
    const QList<int> rows = tickedRows();
    beginRun(false);
    QList<int> tables;
    for (int row : rows) {
        m_list->item(row)->setCheckState(Qt::Unchecked);
        setLineText(row);
        tables << row + 1;
    }
    // The question about System.db is asked with the normal cursor.
    m_maintenance.setRestoreConfirmation([](int) {
        QApplication::restoreOverrideCursor();
        const bool yes = DatabaseMaintenance::askToRestoreSystemTable();
        QApplication::setOverrideCursor(Qt::WaitCursor);
        return yes;
    });
    ArchiveOutcome outcome;
    {
        const WaitCursor busy;
        outcome = m_maintenance.Restore(m_archiveName, tables);
    }
    for (int row : rows) {
        const bool succeeded = outcome.succeeded(row + 1);
        noteResult(row, succeeded, succeeded || !outcome.problem.isEmpty() ? QString() : outcome.problems.value(row + 1));
    }
    if (!outcome.problem.isEmpty())
        m_problems.prepend(outcome.problem);
    endRun();
    reportProblems();
}
