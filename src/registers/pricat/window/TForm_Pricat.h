#pragma once

#include "frame/data/TBasisForm.h"

#include <functional>
#include <memory>

class PricatImport;
class QAction;
class QCheckBox;
class QLabel;
class QProgressBar;
class QPushButton;
class TDm_Artik;
class TDm_DBFuncties;
class TDm_System;

// "Inlezen Pricat": reads a supplier's price catalogue, lets the user map its product groups
// and writes the articles. One main button walks through the steps
// "Openen" -> "Groepen" -> "Verwerken" -> "Sluiten". The window owns its article module.
class TForm_Pricat final : public TBasisForm {
    Q_OBJECT
public:
    TForm_Pricat(TDm_DBFuncties &dbf, TDm_System &system, QWidget *parent = nullptr);
    ~TForm_Pricat() override;

    QLabel *LabelStatus;
    QPushButton *BtnMain;
    QProgressBar *ProgressBar1;
    QCheckBox *CheckBox_Kleine;
    QAction *Action_Openen;
    QAction *Action_Groepen;
    QAction *Action_Verwerken;
    QAction *Action_Sluiten;

    // Asks for the catalogue; a test puts its own chooser here. Empty when none was chosen.
    std::function<QString()> chooseFile;

    QAction *currentAction() const { return m_current; }
    PricatImport *import() const { return m_import.get(); }

    void Action_OpenenExecute();
    void Action_GroepenExecute();
    void Action_VerwerkenExecute();

private:
    void setStep(QAction *action);
    void setStatus(const QString &text);
    // Hourglass, disabled button and status while work runs; all undone afterwards.
    void beginWork(const QString &status);
    void endWork();

    std::unique_ptr<TDm_Artik> m_artik;
    std::unique_ptr<PricatImport> m_import;
    QAction *m_current = nullptr;
};
