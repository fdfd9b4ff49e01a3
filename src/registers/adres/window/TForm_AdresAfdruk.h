#pragma once

#include "documents/layout/window/TAfdrukForm.h"

class TDm_Adres;

// The address list print of one page of the register: "Afdrukken klanten", ...
class TForm_AdresAfdruk final : public TAfdrukForm {
    Q_OBJECT

public:
    TForm_AdresAfdruk(TDm_Adres &adres, const QString &firm, int page, QWidget *parent = nullptr);

    // The list as the window's printer and copies would print it.
    std::optional<report::PageModel> layoutDocument() override;

private:
    TDm_Adres &m_adres;
    QString m_firm;
    int m_page;
};
