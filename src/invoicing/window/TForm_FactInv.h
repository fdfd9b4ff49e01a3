#pragma once

#include "database/Table.h"
#include "frame/data/TInvoerForm.h"

#include <QDate>
#include <QHash>

class DataSource;
class DbGrid;
class DbNumberEdit;
class QComboBox;
class QLineEdit;
class QTimeEdit;
class TDm_Factuur;

// The line and payment dialog "Factuur regel invoeren/wijzigen". Page 0 edits the current
// customer's invoice lines, with work-time entry from "Van" and "Tot"; page 2 collects payments
// in a table of its own and books them all together when the dialog closes.
class TForm_FactInv final : public TInvoerForm {
    Q_OBJECT

public:
    enum Page { Factuur = 0, Betaling = 2 };

    explicit TForm_FactInv(TDm_Factuur &factuur, QWidget *parent = nullptr);
    ~TForm_FactInv() override;

    // Set by the opener before the dialog is shown: the page, and (page 0) a new line at once.
    int StartPagina = Factuur;
    bool InsertOnShow = false;
    // Page 2: the invoice selected in the window, proposed in the invoice-number box.
    qint64 SelectedInvoice = 0;

    // The control that edits a field of a page; nullptr when there is none.
    QWidget *fieldControl(int page, const QString &field) const;
    int currentPage() const { return m_page; }

    // Page 0
    QTimeEdit *TimeEdit_Van;
    QTimeEdit *TimeEdit_Tot;
    QWidget *Panel_Inkoop;  // "Inkoop" and "Toeslag", shown with the setting FactInkoop
    // Page 2
    QComboBox *wwDBLookupCombo_Factuurnr;
    QLineEdit *Edit_Factuurbedrag;
    DbGrid *wwDBGrid_Betaling;
    Table dxMemData_Betaling;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void Action_PostExecute() override;
    void Action_CancelExecute() override;
    bool canClose() override;

private:
    QWidget *addPage(int page, const QString &caption);
    void buildLinePage();
    void buildPaymentPage();
    void startPage(int page);
    void paintQuantity();
    void TotExit();

    // Payments
    static FieldDefs paymentFields();
    void fillInvoiceList();
    void FactuurnrExit();
    qint64 chosenInvoice(const QString &factNr) const;
    void appendPayment(qint64 overzichtId);
    bool checkPayment();
    void savePayment();
    void cancelPayment();
    bool bookPayments();

    TDm_Factuur &m_factuur;
    DataSource *m_lineSource;
    DataSource *m_paymentSource;
    QHash<QString, QWidget *> m_fields;  // "page/field"
    int m_page = Factuur;
    bool m_pageStarted = false;
    bool m_shown = false;
    bool m_timeTyped = false;
    QDate m_lastPaymentDate = QDate::currentDate();
    int m_lastJournal = 2;
};
