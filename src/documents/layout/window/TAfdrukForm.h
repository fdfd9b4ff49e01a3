#pragma once

#include "documents/report/PageModel.h"
#include "documents/report/PageSetup.h"
#include "frame/data/TBasisForm.h"

#include <memory>
#include <optional>

class QPrinter;
class QSpinBox;
class QTabWidget;

// Base of every print window: the number of copies, "Afdrukken", "Schermvoorbeeld",
// "PDF opslaan" and "Printerinstellingen" on the toolbar, the window's printer, and a page
// control on which the derived window puts its choices.
//
// A derived window lays its chosen document out in layoutDocument(); the base then prints
// it, previews it or saves it as PDF. A window that must do more around a run (booking an
// invoice after printing) overrides the action handlers and uses printDocument(),
// previewDocument() and saveDocumentAsPdf().
class TAfdrukForm : public TBasisForm {
    Q_OBJECT

public:
    explicit TAfdrukForm(QWidget *parent = nullptr);
    ~TAfdrukForm() override;

    int copies() const;
    QPrinter &printer() { return *m_printer; }
    // The printer's paper and unprintable bands, portrait, the number of copies and the job
    // title "Afdrukken": where every run of the window starts from.
    report::PageSetup pageSetup() const;

    QSpinBox *RzSpinEdit_AantalAfdruk;
    QAction *Action_Print;
    QAction *Action_Preview;
    QAction *Action_PdfOpslaan;
    QAction *Action_PrintSetup;
    QTabWidget *PageControl;

protected:
    // A choice (check box or radio button) on a sheet of the page control, with its hint as
    // tooltip and status-bar text.
    template <typename Choice>
    Choice *addChoice(QWidget *sheet, const char *name, const QString &text, const QString &hint, bool checked = false)
    {
        auto *choice = new Choice(text, sheet);
        choice->setObjectName(QLatin1String(name));
        choice->setToolTip(hint);
        choice->setStatusTip(hint);
        choice->setChecked(checked);
        return choice;
    }

    // The document of the window's current choices; nullopt when nothing is to be printed
    // (the window has told the user why).
    virtual std::optional<report::PageModel> layoutDocument();
    // Whether the preview of the current document may be printed from.
    virtual bool previewMayPrint() const { return true; }

    virtual void Action_PrintExecute();
    virtual void Action_PreviewExecute();
    virtual void Action_PdfOpslaanExecute();
    virtual void Action_PrintSetupExecute();

    // False when the printer could not print (a warning is shown).
    bool printDocument(const report::PageModel &model);
    void previewDocument(const report::PageModel &model, bool printAllowed);
    bool saveDocumentAsPdf(const report::PageModel &model);

    void showEvent(QShowEvent *event) override;

private:
    void setCaptionsAndHints();

    std::unique_ptr<QPrinter> m_printer;
};
