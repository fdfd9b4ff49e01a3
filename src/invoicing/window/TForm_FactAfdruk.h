#pragma once

#include "documents/layout/window/TAfdrukForm.h"
#include "invoicing/InvoiceDocument.h"

#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QPushButton;
class QRadioButton;
class TDm_Factuur;

// What invoicing prints. Opened with the invoicing window's page: on the page "Factuur" an
// invoice or packing slip of the current customer's open lines (from the history page a copy
// of the selected line's invoice), on "Openstaand" a reminder to the customer or the list of
// all open invoices, on "BTW" the VAT overview of a period.
//
// A printed (or saved) invoice, packing slip or reminder is booked only after the user confirms
// it; a preview books nothing.
class TForm_FactAfdruk final : public TAfdrukForm {
    Q_OBJECT

public:
    enum Sheet { Factuur = 0, Openstaand = 2, Btw = 4 };

    TForm_FactAfdruk(TDm_Factuur &factuur, int invoicingPage, QWidget *parent = nullptr);

    std::optional<report::PageModel> layoutDocument() override;
    bool isCopy() const { return m_copy; }
    int sheet() const { return m_sheet; }

    // Page "Factuur"
    QRadioButton *RadioButton_Pakbon;
    QRadioButton *RadioButton_Factuur;
    QButtonGroup *RzRadioGroup_Btw;
    QLineEdit *RzEdit_FactNummer;
    QDateEdit *DateTimePicker;
    QCheckBox *RzCheckBox_Aantallen;
    QCheckBox *RzCheckBox_Prijsperstuk;
    QCheckBox *RzCheckBox_Kortingskolom;
    QCheckBox *RzCheckBox_Datumafdrukken;
    QCheckBox *RzCheckBox_BTWkolom;
    QCheckBox *RzCheckBox_Prijzen;
    QCheckBox *RzCheckBox_Handtekening;
    QCheckBox *RzCheckBox_Logo;
    QPushButton *RzBitBtn_Aanhef;
    QPushButton *RzBitBtn_Slot;
    // Page "Openstaand"
    QRadioButton *RadioButton_Klant;
    QRadioButton *RadioButton_Alles;
    QComboBox *Aanmaning;
    QCheckBox *CheckBox_Adres;
    QCheckBox *CheckBox_Euros;
    // Page "BTW"
    QDateEdit *RzDateTimePicker_Van;
    QDateEdit *RzDateTimePicker_Tot;
    QCheckBox *CheckBox_Euro2;

    // Opens the opening or closing text of the settings in the text editor; tests replace it.
    std::function<void(TForm_FactAfdruk &window, const QString &field)> editText;

protected:
    void Action_PrintExecute() override;
    void Action_PdfOpslaanExecute() override;
    void saveLayout(UserSettings &settings, const QString &section) override;
    void restoreLayout(const UserSettings &settings, const QString &section) override;

private:
    void buildInvoiceSheet();
    void buildOpenSheet();
    void buildVatSheet();
    void kindChanged();
    void overzichtChanged();
    InvoicePrintOptions invoiceOptions() const;
    qint64 currentCustomer() const;
    // Before a print or saved PDF of a new document: its number can be booked (else warned, false).
    bool checkBeforeRealPrint();
    // After a real print or a saved PDF: the booking question and the booking.
    void confirmBooking();

    TDm_Factuur &m_factuur;
    int m_sheet = Factuur;
    bool m_copy = false;
    InvoiceBooking::Booking m_printed;
    QList<qint64> m_reminded;
    int m_remindedModel = 1;
    enum class Printed { Nothing, Invoice, Reminder } m_lastPrinted = Printed::Nothing;
};
