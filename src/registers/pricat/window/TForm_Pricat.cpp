#include "registers/pricat/window/TForm_Pricat.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "database/maintenance/window/WindowProgress.h"
#include "frame/ShowModal.h"
#include "registers/artik/TDm_Artik.h"
#include "registers/pricat/PricatImport.h"
#include "registers/pricat/window/TFrm_Cross.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

namespace {

QAction *stepAction(QObject *parent, const QString &name, const QString &caption, const QString &hint)
{
    auto *action = new QAction(caption, parent);
    action->setObjectName(name);
    action->setToolTip(hint);
    action->setStatusTip(hint);
    return action;
}

} // namespace

TForm_Pricat::TForm_Pricat(TDm_DBFuncties &dbf, TDm_System &system, QWidget *parent)
    : TBasisForm(parent), m_artik(std::make_unique<TDm_Artik>(dbf, system))
{
    setWindowTitle(QStringLiteral("Inlezen Pricat"));
    setObjectName(QStringLiteral("TForm_Pricat"));
    m_import = std::make_unique<PricatImport>(*m_artik);
    m_import->showStatus = [this](const QString &text) {
        setStatus(text);
        QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    Action_Openen = stepAction(this, QStringLiteral("Action_Openen"), QStringLiteral("Openen"), QStringLiteral("Prijslijst openen"));
    Action_Groepen = stepAction(this, QStringLiteral("Action_Groepen"), QStringLiteral("Groepen"), QStringLiteral("Groepen koppelen"));
    Action_Verwerken = stepAction(this, QStringLiteral("Action_Verwerken"), QStringLiteral("Verwerken"),
                                  QStringLiteral("Prijslijst verwerken"));
    Action_Sluiten = stepAction(this, QStringLiteral("Action_Sluiten"), QStringLiteral("Sluiten"), QStringLiteral("Venster sluiten"));
    connect(Action_Openen, &QAction::triggered, this, [this] { Action_OpenenExecute(); });
    connect(Action_Groepen, &QAction::triggered, this, [this] { Action_GroepenExecute(); });
    connect(Action_Verwerken, &QAction::triggered, this, [this] { Action_VerwerkenExecute(); });
    connect(Action_Sluiten, &QAction::triggered, this, [this] { closeWith(QDialog::Accepted); });

    LabelStatus = new QLabel(this);
    LabelStatus->setObjectName(QStringLiteral("LabelStatus"));
    BtnMain = new QPushButton(this);
    BtnMain->setObjectName(QStringLiteral("BtnMain"));
    connect(BtnMain, &QPushButton::clicked, this, [this] {
        if (m_current)
            m_current->trigger();
    });
    ProgressBar1 = new QProgressBar(this);
    CheckBox_Kleine = new QCheckBox(QStringLiteral("Kleine letters"), this);
    CheckBox_Kleine->setObjectName(QStringLiteral("CheckBox_Kleine"));

    auto *status = new QHBoxLayout;
    status->addWidget(new QLabel(QStringLiteral("Status:"), this));
    status->addWidget(LabelStatus, 1);
    clientLayout()->addLayout(status);
    clientLayout()->addWidget(ProgressBar1);
    clientLayout()->addWidget(CheckBox_Kleine);
    clientLayout()->addWidget(BtnMain);
    // Wide enough for the status texts ("Bezig met maken backup....").
    setMinimumWidth(fontMetrics().averageCharWidth() * 50);

    chooseFile = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Prijslijst openen"), QString(),
                                            QStringLiteral("XML bestanden (*.xml)"));
    };
    setStep(Action_Openen);
    if (!m_artik->isReady())
        BtnMain->setEnabled(false);
}

TForm_Pricat::~TForm_Pricat() = default;

void TForm_Pricat::setStep(QAction *action)
{
    m_current = action;
    BtnMain->setText(action->text());
    BtnMain->setToolTip(action->toolTip());
    BtnMain->setStatusTip(action->statusTip());
}

void TForm_Pricat::setStatus(const QString &text)
{
    LabelStatus->setText(text);
}

void TForm_Pricat::beginWork(const QString &status)
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    BtnMain->setEnabled(false);
    setStatus(status);
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TForm_Pricat::endWork()
{
    ProgressBar1->reset();
    BtnMain->setEnabled(true);
    QApplication::restoreOverrideCursor();
}

void TForm_Pricat::Action_OpenenExecute()
{
    const QString fileName = chooseFile ? chooseFile() : QString();
    if (fileName.isEmpty())
        return;
    beginWork(QStringLiteral("Bezig met maken backup...."));
    setStatus(QStringLiteral("Bezig met inlezen...."));
    WindowProgress progress(ProgressBar1);
    const bool opened = m_import->open(fileName, &progress);
    setStatus(QString());
    endWork();
    if (opened)
        setStep(Action_Groepen);
}

void TForm_Pricat::Action_GroepenExecute()
{
    beginWork(QStringLiteral("Bezig met inlezen groepen...."));
    WindowProgress progress(ProgressBar1);
    const bool prepared = m_import->prepareGroups(&progress);
    setStatus(QString());
    endWork();
    if (!prepared)
        return;
    TFrm_Cross cross(m_import->crossTable(), m_artik->wwTable_ArtGrpHulp, this);
    showModal(&cross);
    m_import->saveGroups();
    setStep(Action_Verwerken);
}

void TForm_Pricat::Action_VerwerkenExecute()
{
    if (!Dlg::ask(m_import->confirmationText(), Dlg::captionConfirmation, Dlg::Answer::No))
        return;
    beginWork(QStringLiteral("Bezig met verwerken...."));
    WindowProgress progress(ProgressBar1);
    std::optional<PricatResult> result;
    try {
        result = m_import->process(CheckBox_Kleine->isChecked(), &progress);
    } catch (const EngineError &error) {
        Dlg::error(error.message());
    }
    endWork();
    if (!result) {
        setStatus(QString());
        return;
    }
    setStatus(QStringLiteral("Klaar!"));
    setStep(Action_Sluiten);
    Dlg::information(PricatImport::reportText(*result));
}
