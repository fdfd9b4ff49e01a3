#pragma once

#include "frame/data/TInvoerForm.h"

class DataSource;
class DbGrid;
class DbLookupCombo;
class DbNumberEdit;
class DbRichEdit;
class QComboBox;
class QLineEdit;
class TDm_Begroten;

// "Begroting invoeren/wijzigen": one work line with its material details and its measurement
// sheet, on the estimating module's own views, so the navigator moves through the lines of the
// group shown. Leaving the material page offers the details' sums as the line's material
// amount and norm; leaving the measurement page offers the sheet's sum as its quantity. A line
// with details has its material amount, a line with a sheet its quantity, computed only.
class TForm_BegrInv final : public TInvoerForm {
    Q_OBJECT

public:
    enum Page { Werkomschrijving = 0, Materiaal = 1, Opmeetstaat = 2 };

    explicit TForm_BegrInv(TDm_Begroten &module, QWidget *parent = nullptr);
    ~TForm_BegrInv() override;

    // The sums last shown under the grids.
    double lastMeasurementSum() const { return m_measurementSum; }
    double lastMaterialSum() const { return m_materialSum; }
    double lastTimeSum() const { return m_timeSum; }

    static QString materialQuestion();
    static QString normQuestion();
    static QString quantityQuestion();

    QWidget *TabSheet_Materiaal;
    QWidget *TabSheet_Opmeetstaat;
    DataSource *DS_Detail;
    DataSource *DS_Uittrek;
    DbNumberEdit *RzDBNumericEdit_Volgnummer;
    DbNumberEdit *RzDBNumericEdit_Aantal;
    DbLookupCombo *Combo_Eenheid;
    DbRichEdit *RichEdit_Omschrijving;
    DbNumberEdit *RzDBNumericEdit_Norm;
    QLineEdit *RzNumericEdit_TotaalUren;
    DbLookupCombo *Combo_Uurloon;
    DbNumberEdit *RzDBNumericEdit_Materiaal;
    DbNumberEdit *RzDBNumericEdit_Materieel;
    DbNumberEdit *RzDBNumericEdit_Derden;
    DbNumberEdit *RzDBNumericEdit_Totaal;
    QComboBox *ComboBox_StelPost;
    QComboBox *ComboBox_GLoon;
    DbLookupCombo *Combo_BtwLn;
    DbLookupCombo *Combo_BtwMa;
    DbLookupCombo *Combo_BtwMe;
    DbLookupCombo *Combo_BtwDe;
    DbGrid *wwDBGrid_Materiaal;
    DbGrid *wwDBGrid_Opmeet;
    QAction *Action_DetailInvoeren;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void wwDataSourceStateChange() override;

private:
    void buildLinePage();
    void buildMaterialPage();
    void buildMeasurementPage();
    void PageControlChange(int page);
    void PageControlChanging(int leaving);
    void RzDBNumericEdit_AantalChange();
    void RzNumericEdit_TotaalUrenChange(const QString &text);
    void wwDataSourceDataChange();
    void Action_DetailInvoerenExecute();
    void showFlag(QComboBox *combo, const char *field);
    void setComputed(QWidget *edit, bool computed);

    TDm_Begroten &m_module;
    int m_page = Werkomschrijving;
    double m_measurementSum = 0;
    double m_materialSum = 0;
    double m_timeSum = 0;
    bool m_hoursFocus = false;
    bool m_shown = false;
};
