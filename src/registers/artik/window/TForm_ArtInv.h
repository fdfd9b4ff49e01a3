#pragma once

#include "database/Table.h"
#include "frame/data/TInvoerForm.h"

#include <QHash>

#include <array>

class DataSource;
class DbCheckBox;
class DbGrid;
class DbLookupDialog;
class TDm_Artik;

// The article input dialog: one page for articles, one for material groups and one for the
// colour, height and flowering-time pick lists. Only the start page is shown.
class TForm_ArtInv final : public TInvoerForm {
    Q_OBJECT

public:
    enum Page { Materialen = 0, Materiaalgroepen = 1, Tabellen = 2 };

    explicit TForm_ArtInv(TDm_Artik &artik, QWidget *parent = nullptr);
    ~TForm_ArtInv() override;

    // Set by the opener before the dialog is shown.
    int StartPagina = Materialen;
    bool InsertOnShow = false;

    // "Materialen", "Materiaalgroepen" or "Kleur, hoogte & bloeitijd".
    static QString pageCaption(int page);
    // The page shown: the start page once the dialog has been shown.
    int currentPage() const { return m_page; }

    QTabWidget *PageControl_Artik;  // holds only the start page once shown
    DbCheckBox *CheckBox_AutoVerkoop;  // the settings field AutoVerkoop
    DbLookupDialog *wwDBLookupDlg_Groep;
    DbLookupDialog *wwDBLookupDlg_Leverancier;
    DbGrid *wwDBGrid_Kleur;
    DbGrid *wwDBGrid_Bloei;
    DbGrid *wwDBGrid_Hoogte;

    // The control that edits a field on a page ("Eh", "Btw", "AutoVerkoop" and the stored
    // fields); nullptr when the page has none.
    QWidget *fieldControl(int page, const QString &field) const;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    void Action_WissenExecute() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *addPage(int page);
    void buildArticlePage();
    void buildGroupPage();
    void buildPickListPage();
    DbGrid *addPickListGrid(QWidget *sheet, Table &table, const QString &field, int width);
    void startPage(int page);
    void startNewRecord(int page);
    void followGrid(DbGrid *grid);

    TDm_Artik &m_artik;
    std::array<DataSource *, 2> m_sources{};  // articles, groups
    DataSource *m_settingsSource;
    Table m_groupList;
    Table m_supplierList;
    QHash<QString, QWidget *> m_fields;  // "page/field"
    int m_page = Materialen;
    bool m_pageStarted = false;
    bool m_shown = false;
};
