// The copy, paste and transfer entries of the estimating window, its exports and the price update.
#include "estimating/window/TForm_Begroting.h"

#include "core/Dlg.h"
#include "database/TDm_DBFuncties.h"
#include "database/TableId.h"
#include "estimating/EstimateClipboard.h"
#include "estimating/EstimateCopy.h"
#include "estimating/EstimateExports.h"
#include "estimating/ProjectTransfer.h"
#include "estimating/TDm_Begroten.h"
#include "frame/ShowModal.h"
#include "frame/data/DbGrid.h"

#include <QAction>
#include <QFileDialog>
#include <QGuiApplication>

namespace {

// The busy cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QGuiApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};

} // namespace

void TForm_Begroting::connectTransferActions()
{
    const auto connectAction = [this](QAction *action, const std::function<void()> &work) {
        connect(action, &QAction::triggered, this, [this, work] {
            if (m_module->isReady())
                work();
        });
    };
    connectAction(Action_ProjectKopie, [this] {
        BusyCursor busy;
        EstimateCopy(*m_module).copyProject();
        nodeSelected();
    });
    connectAction(Action_ProjectPlakken, [this] {
        qint64 pasted = 0;
        {
            BusyCursor busy;
            pasted = EstimateCopy(*m_module).pasteProject();
        }
        if (pasted != 0)
            refreshTree();
        else
            nodeSelected();
    });
    connectAction(Action_GroepKopie, [this] {
        BusyCursor busy;
        EstimateCopy(*m_module).copyProjectGroup();
        nodeSelected();
    });
    connectAction(Action_GroepPlakken, [this] {
        {
            BusyCursor busy;
            EstimateCopy(*m_module).pasteGroups();
        }
        refreshTree();
    });
    connectAction(Action_RegelKopieren, [this] {
        const Table &lines = m_module->wwTable_ProWerk;
        QList<int> rows = wwDBGrid->selectedRows();
        if (rows.isEmpty() && !lines.isEmpty())
            rows << lines.row();
        QList<qint64> werkIds;
        for (int row : rows)
            werkIds << lines.valueAt(row, lines.fieldIndex(QStringLiteral("WerkId"))).toLongLong();
        BusyCursor busy;
        if (EstimateCopy(*m_module).copyLines(werkIds)) {
            m_lineClipboard = true;
            wwDBGrid->clearRowSelection();
        }
        updateTransferActions();
    });
    connectAction(Action_RegelPlakken, [this] {
        m_lineClipboard = false;
        {
            BusyCursor busy;
            EstimateCopy(*m_module).pasteLines();
        }
        refreshTree();
    });
    connectAction(Action_Export, [this] {
        QFileDialog dialog(this, QStringLiteral("Opslaan als"), EstimateExports::exportFolder(*m_module),
                           ProjectTransfer::fileFilter());
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("zip"));
        if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        QString problem;
        BusyCursor busy;
        if (!ProjectTransfer::exportClipboard(m_module->databaseFunctions(), dialog.selectedFiles().constFirst(), &problem))
            Dlg::error(problem);
    });
    connectAction(Action_Import, [this] {
        QFileDialog dialog(this, QStringLiteral("Openen"), EstimateExports::exportFolder(*m_module), ProjectTransfer::fileFilter());
        dialog.setFileMode(QFileDialog::ExistingFile);
        if (showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
            return;
        QString problem;
        const auto confirm = [] {
            return Dlg::ask(ProjectTransfer::replaceQuestion(), Dlg::captionConfirmation, Dlg::Answer::No);
        };
        if (ProjectTransfer::importClipboard(m_module->databaseFunctions(), dialog.selectedFiles().constFirst(), confirm,
                                             &problem)
            == ProjectTransfer::ImportResult::Failed)
            Dlg::error(problem);
        nodeSelected();
    });
    const auto exportPlanning = [this](EstimateExports::PlanningForm form) {
        QString problem;
        const QString path = EstimateExports::exportPlanning(*m_module, form, EstimateExports::exportFolder(*m_module), &problem);
        if (path.isEmpty())
            Dlg::error(problem);
        else
            Dlg::information(EstimateExports::planningDoneText(path));
    };
    connectAction(Action_ExportPlanningKort, [exportPlanning] { exportPlanning(EstimateExports::PlanningForm::Short); });
    connectAction(Action_ExportPlanningLang, [exportPlanning] { exportPlanning(EstimateExports::PlanningForm::Long); });
    connectAction(Action_ExportRijksformat, [this] {
        QString problem;
        const QString path = EstimateExports::exportRijksformat(*m_module, EstimateExports::exportFolder(*m_module), &problem);
        if (path.isEmpty())
            Dlg::error(problem);
        else
            Dlg::information(EstimateExports::rijksformatDoneText(path));
    });
    connectAction(Action_UpdatePrijzen, [this] {
        Dlg::Message question;
        question.kind = Dlg::Kind::Warning;
        question.caption = EstimateExports::updatePricesCaption();
        question.text = EstimateExports::updatePricesQuestion();
        question.buttons = Dlg::Buttons::OkCancel;
        question.defaultAnswer = Dlg::Answer::Cancel;
        if (Dlg::show(question) != Dlg::Answer::Ok)
            return;
        QString problem;
        int updated = 0;
        {
            BusyCursor busy;
            updated = EstimateExports::updatePrices(*m_module, &problem);
        }
        if (updated < 0)
            Dlg::error(problem);
        m_sumsValid = false;
        wwDBGrid->refreshFooters();
    });
}

void TForm_Begroting::updateTransferActions()
{
    const bool project = m_level >= 1 && m_module->isReady() && !m_module->wwTable_Project.isEmpty();
    const bool grid = m_level >= 2 && project;
    Action_RegelKopieren->setEnabled(grid && !m_module->wwTable_ProWerk.isEmpty());
    Action_RegelPlakken->setEnabled(grid && m_lineClipboard
                                    && EstimateClipboard::present(m_module->databaseFunctions(), TableId::WorkLines));
    for (QAction *action : {Action_ExportPlanningKort, Action_ExportPlanningLang, Action_ExportRijksformat, Action_UpdatePrijzen})
        action->setEnabled(project);
}
