#pragma once

#include "estimating/ContractDocument.h"

#include "frame/data/TBasisForm.h"

class DataSource;
class DbEdit;
class QLineEdit;
class QPushButton;
class TDm_Begroten;

// "Formulieren": the data of the contract papers of the current project and the buttons that
// fill a template and open the result in the text editor. Enter moves on to the next field. The project is in edit mode while the
// window is open; changes not yet posted stay pending for the estimating window.
class TForm_AVA final : public TBasisForm {
    Q_OBJECT

public:
    // Shows sums as the contract sums (those of the project's quote, QuoteContract::sums).
    TForm_AVA(TDm_Begroten &module, const ContractDocument::Sums &sums, QWidget *parent = nullptr);

    // Opens the window modally for the module's current project with the sums its quote prints;
    // with adjust the quote is brought to desired (including VAT when desiredInclVat), as the
    // print window's options "Aanpassen" and "Inclusief BTW" say.
    static void open(QWidget *parent, TDm_Begroten &module, bool adjust = false, double desired = 0,
                     bool desiredInclVat = false);

    const ContractDocument::Record &record() const { return m_record; }
    // Fills the template and opens the result in the editor; false after telling the user.
    bool makeDocument(const ContractDocument::Template &document);
    // The file the last document was written to.
    QString lastDocument() const { return m_lastDocument; }

    QLineEdit *Edit_Datum;
    QLineEdit *Edit_Aannemer;
    DbEdit *RzDBEdit_Klaar;
    DbEdit *RzDBEdit_Werkdagen;
    QList<QPushButton *> templateButtons;

private:
    TDm_Begroten &m_module;
    DataSource *m_source;
    ContractDocument::Record m_record;
    QString m_lastDocument;
};
