#pragma once

#include "documents/layout/window/TAfdrukForm.h"

#include <QPointer>

class DbGrid;
class QCheckBox;
class QRadioButton;
class TDm_Normen;

// The print window of the norms register: "Overzicht normen" with its choices, or the list of
// groups or locations. The norm list takes its column titles from the norms grid as shown.
class TForm_NormAfdruk final : public TAfdrukForm {
    Q_OBJECT

public:
    // page: NormPage::Normen, Groepen or Locaties; normGrid may be nullptr (default titles).
    TForm_NormAfdruk(TDm_Normen &normen, const QString &firm, int page, const DbGrid *normGrid,
                     QWidget *parent = nullptr);

    int page() const { return m_page; }
    // The titles the norm list prints: the grid's current titles, defaults where it has none.
    QStringList columnTitles() const;

    std::optional<report::PageModel> layoutDocument() override;

    QRadioButton *RadioButton_HuidigeGroep = nullptr;
    QRadioButton *RadioButton_AlleGroepen = nullptr;
    QCheckBox *CheckBox_NieuwePagina = nullptr;
    QCheckBox *CheckBox_Details = nullptr;

private:
    void buildNormChoices();
    QMarginsF unprintable(QPageLayout::Orientation orientation);

    TDm_Normen &m_normen;
    QString m_firm;
    int m_page;
    QPointer<const DbGrid> m_normGrid;
};
