#pragma once

#include "documents/layout/window/TAfdrukForm.h"

class QCheckBox;
class QRadioButton;
class TDm_Artik;

// The article prints: on page 0 the article list or price list of the shown group or of all
// groups, on page 1 the list of material groups. The shown group and article stay current.
class TForm_ArtikAfdruk final : public TAfdrukForm {
    Q_OBJECT

public:
    enum Page { Artikelen = 0, Groepen = 1 };

    TForm_ArtikAfdruk(TDm_Artik &artik, const QString &firm, int page, QWidget *parent = nullptr);

    // The chosen document as the window's printer and copies would print it.
    std::optional<report::PageModel> layoutDocument() override;

    QRadioButton *RadioButton_Huidig;
    QRadioButton *RadioButton_Alle;
    QCheckBox *CheckBox_NieuwePagina;
    QCheckBox *CheckBox_Prijslijst;
    QCheckBox *CheckBox_InclBtw;

private:
    void buildArticleOptions();
    void PrijslijstClick();
    QMarginsF unprintable();

    TDm_Artik &m_artik;
    QString m_firm;
    int m_page;
};
