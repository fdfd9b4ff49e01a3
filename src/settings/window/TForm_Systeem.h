#pragma once

#include "frame/data/TBasisDbForm.h"

class DataSource;
class DbGrid;
class DbPathEdit;
class DocumentSettingsPage;
class QTabWidget;
class QToolButton;
class TDm_System;

// The settings window "Systeeminstellingen": the settings record of the current administration
// on five pages, and grids that edit the VAT codes, the units and the standard wage rates.
class TForm_Systeem final : public TBasisDbForm {
    Q_OBJECT

public:
    explicit TForm_Systeem(TDm_System &system, QWidget *parent = nullptr);

    QTabWidget *PageControl;
    DbPathEdit *DataPathEdit;
    DbPathEdit *ExportPathEdit;
    DbGrid *Grid_Btw;
    DbGrid *Grid_Eh;
    DbGrid *Grid_Loon;
    DocumentSettingsPage *Page_Offerte;
    DocumentSettingsPage *Page_Factuur;
    DocumentSettingsPage *Page_Nacalculatie;
    QToolButton *BtnAccept;
    QToolButton *BtnReject;

    // The folder shown by "Documentmap".
    QString documentFolder() const;
    // Opens the text editor on a layout or footer file named in the settings.
    void editDocumentFile(const QString &fileName);

protected:
    void Action_PostExecute() override;

private:
    void buildToolBar();
    QWidget *buildGeneralPage();
    QWidget *buildQuotePage();
    QWidget *buildInvoicePage();
    QWidget *buildPostCalculationPage();
    QWidget *buildCompanyPage();
    QWidget *textButtons(const QString &title, const QString &opening, const QString &closing,
                         const QString &openingHint, const QString &closingHint);
    DbGrid *addGrid(Table &table, const QString &name);

    TDm_System &m_system;
};
