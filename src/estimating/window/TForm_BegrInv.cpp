#include "estimating/window/TForm_BegrInv.h"

#include "estimating/window/WindowControls.h"
#include "core/Dlg.h"
#include "core/Formats.h"
#include "core/NumberFormats.h"
#include "database/EngineError.h"
#include "estimating/EstimateFooters.h"
#include "estimating/EstimateInsertion.h"
#include "estimating/TDm_Begroten.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbGrid.h"
#include "frame/data/DbLookupCombo.h"
#include "frame/data/DbNavigator.h"
#include "frame/data/DbNumberEdit.h"
#include "frame/data/DbRichEdit.h"
#include "frame/data/FieldRows.h"
#include "frame/data/FooterSum.h"
#include "frame/data/TableActions.h"
#include "registers/artik/window/TForm_Artikel.h"
#include "settings/TDm_System.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

using EstimateWindow::named;

namespace {

// A value still in a grid's cell editor is handed to the table.
void commitCellEditor(DbGrid *grid)
{
    if (QWidget *editor = grid->indexWidget(grid->currentIndex())) {
        emit grid->itemDelegate()->commitData(editor);
        emit grid->itemDelegate()->closeEditor(editor);
    }
}

const QString &formatAmount = NumberFormats::amountFormat;
const QString &formatThree = NumberFormats::normFormat;
const QColor computedColour(0xff, 0xff, 0xc0);


} // namespace

QString TForm_BegrInv::materialQuestion() { return QStringLiteral("Materiaalbedrag is gewijzigd, aanpassen?"); }
QString TForm_BegrInv::normQuestion() { return QStringLiteral("Norm is gewijzigd, aanpassen?"); }
QString TForm_BegrInv::quantityQuestion() { return QStringLiteral("Aantal is gewijzigd, aanpassen?"); }

TForm_BegrInv::TForm_BegrInv(TDm_Begroten &module, QWidget *parent)
    : TInvoerForm(parent), m_module(module)
{
    setObjectName(QStringLiteral("Form_BegrInv"));
    setWindowTitle(QStringLiteral("Begroting invoeren/wijzigen"));
    m_fixedBorder = false;
    setSizeGripEnabled(true);
    wwDataSource->setTable(&module.wwTable_ProWerk);
    DS_Detail = new DataSource(&module.wwTable_ProDet, this);
    DS_Detail->setObjectName(QStringLiteral("DS_Detail"));
    DS_Uittrek = new DataSource(&module.wwTable_ProUit, this);
    DS_Uittrek->setObjectName(QStringLiteral("DS_Uittrek"));

    PageControl->tabBar()->show();
    PageControl->setTabPosition(QTabWidget::South);
    PageControl->setTabText(Werkomschrijving, QStringLiteral("&Werkomschrijving"));
    buildLinePage();
    buildMaterialPage();
    buildMeasurementPage();
    PageControl->setCurrentIndex(Werkomschrijving);

    Action_DetailInvoeren = new QAction(QStringLiteral("Invoeren"), this);
    Action_DetailInvoeren->setObjectName(QStringLiteral("Action_DetailInvoeren"));
    Action_DetailInvoeren->setStatusTip(QStringLiteral("Materialen uit het materialenbestand toevoegen"));
    connect(Action_DetailInvoeren, &QAction::triggered, this, [this] { Action_DetailInvoerenExecute(); });

    connect(PageControl, &QTabWidget::currentChanged, this, [this](int page) {
        PageControlChanging(m_page);
        m_page = page;
        PageControlChange(page);
    });
    connect(&module.wwTable_ProWerk, &Table::fieldChanged, this, [this] { RzDBNumericEdit_AantalChange(); });
    connect(wwDataSource, &DataSource::currentChanged, this, [this] {
        wwDataSourceDataChange();
        // Another line: back to its quantity, unless the line number is being typed.
        if (m_shown && m_page == Werkomschrijving && !RzDBNumericEdit_Volgnummer->hasFocus()
            && RzDBNumericEdit_Aantal->focusPolicy() != Qt::NoFocus)
            RzDBNumericEdit_Aantal->setFocus();
    });
    connect(wwDataSource, &DataSource::fieldChanged, this, [this] { wwDataSourceDataChange(); });
    for (DataSource *source : {DS_Detail, DS_Uittrek})
        connect(source, &DataSource::stateChanged, this, [this] { wwDataSourceStateChange(); });
    wwDataSourceDataChange();
    RzDBNumericEdit_AantalChange();
}

TForm_BegrInv::~TForm_BegrInv()
{
    wwDBGrid_Materiaal->setDataSource(nullptr);
    wwDBGrid_Opmeet->setDataSource(nullptr);
    for (DataSource *source : {wwDataSource, DS_Detail, DS_Uittrek})
        source->setTable(nullptr);
}

void TForm_BegrInv::buildLinePage()
{
    QWidget *page = TabSheet_Invoer;
    auto *grid = new QGridLayout(page);
    TDm_System &system = m_module.system();
    const auto number = [&](const char *field, const QString &format, const char *hint) {
        auto *edit = named(new DbNumberEdit(page), QStringLiteral("RzDBNumericEdit_") + QLatin1String(field), QString::fromUtf8(hint));
        edit->setDisplayFormat(format);
        edit->bind(wwDataSource, QLatin1String(field));
        edit->setAlignment(Qt::AlignRight);
        edit->setMaximumWidth(120);
        return edit;
    };
    const auto label = [page](const char *text) { return new QLabel(QString::fromUtf8(text), page); };
    const auto vatCombo = [&](QWidget *parent, const char *field, const char *hint) {
        auto *combo = named(new DbLookupCombo(parent), QStringLiteral("Combo_") + QLatin1String(field), QString::fromUtf8(hint));
        combo->setLookup(&system.wwTable_Btw, QStringLiteral("BtwId"), QStringLiteral("Btw"));
        combo->bind(wwDataSource, QLatin1String(field));
        return combo;
    };
    const auto yesNo = [&](const char *name, const char *hint) {
        auto *combo = named(new QComboBox(page), QLatin1String(name), QString::fromUtf8(hint));
        combo->addItems({QStringLiteral("Nee"), QStringLiteral("Ja")});
        combo->setMaximumWidth(80);
        return combo;
    };

    RzDBNumericEdit_Volgnummer = number("Volgnummer", QStringLiteral("0"), "Volgnummer voor deze regel");
    RzDBNumericEdit_Aantal = number("Aantal", formatThree, "Vul hier het aantal in");
    Combo_Eenheid = named(new DbLookupCombo(page), QStringLiteral("Combo_Eenheid"), QStringLiteral("Selecteer hier de eenheid"));
    Combo_Eenheid->setLookup(&system.wwTable_Eh, QStringLiteral("EenheidId"), QStringLiteral("EhAfkorting"));
    Combo_Eenheid->bind(wwDataSource, QStringLiteral("Eenheid"));
    Combo_Eenheid->setMaximumWidth(120);
    RichEdit_Omschrijving = named(new DbRichEdit(page), QStringLiteral("RichEdit_Omschrijving"), QStringLiteral("Vul hier de omschrijving in"));
    RichEdit_Omschrijving->bind(wwDataSource, QStringLiteral("Omschrijving"));
    RichEdit_Omschrijving->setTabChangesFocus(true);
    RichEdit_Omschrijving->setMinimumHeight(90);
    RzDBNumericEdit_Norm = number("Norm", formatThree, "Vul hier de norm in");
    RzNumericEdit_TotaalUren = named(new QLineEdit(page), QStringLiteral("RzNumericEdit_TotaalUren"),
                                     QStringLiteral("Vul hier eventueel het totaal aantal uren in"));
    RzNumericEdit_TotaalUren->setAlignment(Qt::AlignRight);
    RzNumericEdit_TotaalUren->setMaximumWidth(120);
    RzNumericEdit_TotaalUren->installEventFilter(this);
    connect(RzNumericEdit_TotaalUren, &QLineEdit::textEdited, this, [this](const QString &text) { RzNumericEdit_TotaalUrenChange(text); });
    Combo_Uurloon = named(new DbLookupCombo(page), QStringLiteral("Combo_Uurloon"), QStringLiteral("Selecteer het te gebruiken uurloon"));
    Combo_Uurloon->setLookup(&m_module.wwTable_Uurloon, QStringLiteral("LoonId"), QStringLiteral("Omschrijving"));
    Combo_Uurloon->bind(wwDataSource, QStringLiteral("Uurloon"));
    connect(Combo_Uurloon, &QComboBox::activated, this, [this] { RzDBNumericEdit_AantalChange(); });
    RzDBNumericEdit_Materiaal = number("Materiaal", formatAmount, "Voer de materiaal prijs in");
    RzDBNumericEdit_Materieel = number("Materieel", formatAmount, "Voer de materieelprijs in");
    RzDBNumericEdit_Derden = number("Derden", formatAmount, "Vul hier de kosten van derden in");
    RzDBNumericEdit_Totaal = number("Totaal", formatAmount, "Totaal bedrag van deze regel");
    RzDBNumericEdit_Totaal->setReadOnly(true);
    setComputed(RzDBNumericEdit_Totaal, true);
    ComboBox_StelPost = yesNo("ComboBox_StelPost", "Geef aan al dan niet stelpost");
    ComboBox_GLoon = yesNo("ComboBox_GLoon", "Loon telt als G-loon");
    const auto flag = [this](QComboBox *combo, const char *field) {
        connect(combo, &QComboBox::activated, this, [this, field](int index) {
            if (wwDataSource->edit())
                TableActions::run([&] { m_module.wwTable_ProWerk.setValue(QLatin1String(field), index == 1); });
        });
    };
    flag(ComboBox_StelPost, "StelPost");
    flag(ComboBox_GLoon, "GLoon");

    int row = 0;
    grid->addWidget(label("Volgnummer"), row, 0);
    grid->addWidget(RzDBNumericEdit_Volgnummer, row++, 1);
    grid->addWidget(label("Aantal"), row, 0);
    grid->addWidget(RzDBNumericEdit_Aantal, row, 1);
    grid->addWidget(label("Eenheid"), row, 2);
    grid->addWidget(Combo_Eenheid, row++, 3);
    grid->addWidget(label("Omschrijving"), row, 0, Qt::AlignTop);
    grid->addWidget(RichEdit_Omschrijving, row++, 1, 1, 4);
    grid->addWidget(label("Norm"), row, 0);
    grid->addWidget(RzDBNumericEdit_Norm, row, 1);
    grid->addWidget(label("Totaal uren"), row, 2);
    grid->addWidget(RzNumericEdit_TotaalUren, row++, 3);
    grid->addWidget(label("Uurloon"), row, 0);
    grid->addWidget(Combo_Uurloon, row++, 1);
    grid->addWidget(label("Materiaal"), row, 0);
    grid->addWidget(RzDBNumericEdit_Materiaal, row, 1);
    grid->addWidget(label("Stelpost"), row, 2);
    grid->addWidget(ComboBox_StelPost, row++, 3);
    grid->addWidget(label("Materieel"), row, 0);
    grid->addWidget(RzDBNumericEdit_Materieel, row, 1);
    grid->addWidget(label("G-Loon"), row, 2);
    grid->addWidget(ComboBox_GLoon, row++, 3);
    grid->addWidget(label("Derden"), row, 0);
    grid->addWidget(RzDBNumericEdit_Derden, row++, 1);
    grid->addWidget(label("Totaal bedrag"), row, 0);
    grid->addWidget(RzDBNumericEdit_Totaal, row++, 1);

    auto *vat = named(new QGroupBox(QStringLiteral("BTW"), page), QStringLiteral("GroupBox_Btw"));
    auto *vatGrid = new QGridLayout(vat);
    const struct {
        const char *label;
        const char *field;
        const char *hint;
        DbLookupCombo **combo;
    } vatFields[] = {{"Loon", "BtwLoon", "BTW Tarief over uurloon", &Combo_BtwLn},
                     {"Materiaal", "BtwMateriaal", "BTW Tarief over materiaal", &Combo_BtwMa},
                     {"Materieel", "BtwMaterieel", "BTW Tarief over materieel", &Combo_BtwMe},
                     {"Derden", "BtwDerden", "BTW tarief over kosten derden", &Combo_BtwDe}};
    int column = 0;
    for (const auto &field : vatFields) {
        vatGrid->addWidget(new QLabel(QString::fromUtf8(field.label), vat), 0, column);
        *field.combo = vatCombo(vat, field.field, field.hint);
        vatGrid->addWidget(*field.combo, 1, column++);
    }
    grid->addWidget(vat, row++, 0, 1, 5);
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(row, 1);
}

void TForm_BegrInv::buildMaterialPage()
{
    TabSheet_Materiaal = named(new QWidget(PageControl), QStringLiteral("TabSheet_Materiaal"));
    PageControl->addTab(TabSheet_Materiaal, QStringLiteral("&Materiaal"));
    auto *layout = new QVBoxLayout(TabSheet_Materiaal);
    wwDBGrid_Materiaal = named(new DbGrid(TabSheet_Materiaal), QStringLiteral("wwDBGrid_Materiaal"));
    wwDBGrid_Materiaal->setDataSource(DS_Detail);
    wwDBGrid_Materiaal->setColumns({
        {QStringLiteral("Aantal"), 10, QStringLiteral("Aantal"), m_module.displayFormat(m_module.wwTable_ProDet, QStringLiteral("Aantal"))},
        {QStringLiteral("Eh"), 8, QStringLiteral("Eh"), {}, true},
        {QStringLiteral("Omschrijving"), 60, QStringLiteral("Omschrijving"), {}, true},
        {QStringLiteral("Bedrag"), 10, QStringLiteral("Bedrag"), formatAmount, true},
        {QStringLiteral("Totaal"), 15, QStringLiteral("Totaal"), formatAmount, true},
        {QStringLiteral("Artikelnr"), 20, QStringLiteral("Artikelnr")},
    });
    EstimateWindow::markEmptyQuantities(wwDBGrid_Materiaal);
    wwDBGrid_Materiaal->setFooter(QStringLiteral("Totaal"), [this] {
        const qint64 werkId = m_module.wwTable_ProWerk.isEmpty() ? 0 : m_module.wwTable_ProWerk.value(QStringLiteral("WerkId")).toLongLong();
        const EstimateFooters::MaterialSums sums = EstimateFooters::materialSums(m_module, werkId);
        m_materialSum = sums.materiaal;
        m_timeSum = sums.tijd;
        return FooterSum::format(sums.materiaal, 2);
    });
    layout->addWidget(wwDBGrid_Materiaal);
}

void TForm_BegrInv::buildMeasurementPage()
{
    TabSheet_Opmeetstaat = named(new QWidget(PageControl), QStringLiteral("TabSheet_Opmeetstaat"));
    PageControl->addTab(TabSheet_Opmeetstaat, QStringLiteral("&Opmeetstaat"));
    auto *layout = new QVBoxLayout(TabSheet_Opmeetstaat);
    wwDBGrid_Opmeet = named(new DbGrid(TabSheet_Opmeetstaat), QStringLiteral("wwDBGrid_Opmeet"));
    wwDBGrid_Opmeet->setDataSource(DS_Uittrek);
    const Table &rows = m_module.wwTable_ProUit;
    wwDBGrid_Opmeet->setColumns({
        {QStringLiteral("Aantal"), 10, QStringLiteral("Aantal"), m_module.displayFormat(rows, QStringLiteral("Aantal"))},
        {QStringLiteral("Omschrijving"), 38, QStringLiteral("Omschrijving")},
        {QStringLiteral("Lengte"), 10, QStringLiteral("Lengte"), formatThree},
        {QStringLiteral("Breedte"), 10, QStringLiteral("Breedte"), formatThree},
        {QStringLiteral("HoogteDiepte"), 14, QStringLiteral("Hoogte of Diepte"), formatThree},
        {QStringLiteral("StEenheid"), 11, QStringLiteral("St/Eenheid"), formatThree},
        {QStringLiteral("Totaal"), 10, QStringLiteral("Totaal"), formatThree, true},
    });
    wwDBGrid_Opmeet->setFooter(QStringLiteral("Totaal"), [this] {
        const qint64 werkId = m_module.wwTable_ProWerk.isEmpty() ? 0 : m_module.wwTable_ProWerk.value(QStringLiteral("WerkId")).toLongLong();
        m_measurementSum = EstimateFooters::measurementSum(m_module, werkId);
        return FooterSum::format(m_measurementSum, 2);
    });
    layout->addWidget(wwDBGrid_Opmeet);
}

void TForm_BegrInv::showEvent(QShowEvent *event)
{
    TInvoerForm::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    resize(sizeHint().expandedTo(QSize(880, 600)));
    PageControlChange(PageControl->currentIndex());
}

// ---- Pages ------------------------------------------------------------------------------

void TForm_BegrInv::PageControlChange(int page)
{
    using Button = DbNavigator::Button;
    switch (page) {
    case Werkomschrijving:
        setEnterMovesOn(true);
        wwDBNavigator->setDataSource(wwDataSource);
        wwDBNavigator->setButtonAction(Button::Insert, nullptr);
        wwDBNavigator->setButtonAction(Button::Post, Action_Post);
        wwDBNavigator->setButtonAction(Button::Cancel, Action_Cancel);
        if (!m_module.wwTable_ProWerk.isEditing())
            TableActions::run([this] { m_module.wwTable_ProWerk.refresh(); });
        wwDataSourceStateChange();
        if (RzDBNumericEdit_Aantal->focusPolicy() != Qt::NoFocus)
            RzDBNumericEdit_Aantal->setFocus();
        else
            RichEdit_Omschrijving->setFocus();
        break;
    case Materiaal:
        wwDBNavigator->setDataSource(DS_Detail);
        wwDBNavigator->setButtonAction(Button::Insert, Action_DetailInvoeren);
        wwDBGrid_Materiaal->refreshFooters();
        wwDBGrid_Materiaal->setFocus();
        break;
    case Opmeetstaat:
        wwDBNavigator->setDataSource(DS_Uittrek);
        wwDBNavigator->setButtonAction(Button::Insert, nullptr);
        wwDBGrid_Opmeet->refreshFooters();
        wwDBGrid_Opmeet->setFocus();
        break;
    default:
        break;
    }
}

// Leaving a page: what is typed there is posted first, then the sums are offered to the line,
// material before norm. An empty sheet or detail list offers nothing: answering the question
// would only wipe what the user typed on the line.
void TForm_BegrInv::PageControlChanging(int leaving)
{
    using Button = DbNavigator::Button;
    Table &line = m_module.wwTable_ProWerk;
    const qint64 werkId = line.isEmpty() ? 0 : line.value(QStringLiteral("WerkId")).toLongLong();
    const auto offer = [&](const QString &question, const char *field, double sum) {
        if (line.value(QLatin1String(field)).toDouble() == sum || !Dlg::ask(question))
            return;
        if (wwDataSource->edit())
            TableActions::run([&] { line.setValue(QLatin1String(field), sum); });
    };
    switch (leaving) {
    case Werkomschrijving:
        wwDataSource->updateRecord();
        setEnterMovesOn(false);
        wwDBNavigator->setButtonAction(Button::Post, nullptr);
        wwDBNavigator->setButtonAction(Button::Cancel, nullptr);
        Action_Close->setEnabled(false);
        break;
    case Materiaal: {
        commitCellEditor(wwDBGrid_Materiaal);
        if (DS_Detail->isEditing() && (!DS_Detail->updateRecord() || !TableActions::post(m_module.wwTable_ProDet)))
            return;
        if (werkId == 0)
            break;
        EstimateFooters::MaterialSums sums;
        TableActions::run([&] { sums = EstimateFooters::materialSums(m_module, werkId); });
        m_materialSum = sums.materiaal;
        m_timeSum = sums.tijd;
        if (!m_module.wwTable_ProDet.isEmpty()) {
            offer(materialQuestion(), "Materiaal", m_materialSum);
            if (m_timeSum != 0)
                offer(normQuestion(), "Norm", m_timeSum);
        }
        wwDBNavigator->setButtonAction(Button::Insert, nullptr);
        break;
    }
    case Opmeetstaat:
        commitCellEditor(wwDBGrid_Opmeet);
        if (DS_Uittrek->isEditing() && (!DS_Uittrek->updateRecord() || !TableActions::post(m_module.wwTable_ProUit)))
            return;
        if (werkId == 0)
            break;
        TableActions::run([&] { m_measurementSum = EstimateFooters::measurementSum(m_module, werkId); });
        if (!m_module.wwTable_ProUit.isEmpty())
            offer(quantityQuestion(), "Aantal", m_measurementSum);
        break;
    default:
        break;
    }
}

void TForm_BegrInv::wwDataSourceStateChange()
{
    TInvoerForm::wwDataSourceStateChange();
    if (m_page != Werkomschrijving)
        Action_Close->setEnabled(false);
}

// ---- The line ---------------------------------------------------------------------------

void TForm_BegrInv::RzDBNumericEdit_AantalChange()
{
    const Table &line = m_module.wwTable_ProWerk;
    if (!line.isOpen() || line.isEmpty())
        return;
    const double aantal = line.value(QStringLiteral("Aantal")).toDouble();
    const double norm = line.value(QStringLiteral("Norm")).toDouble();
    if (!m_hoursFocus)
        RzNumericEdit_TotaalUren->setText(DisplayFormat::text(formatAmount, aantal * norm));
    QPalette palette = RzDBNumericEdit_Aantal->palette();
    if (RzDBNumericEdit_Aantal->focusPolicy() == Qt::NoFocus)
        palette.setColor(QPalette::Base, computedColour);
    else
        palette.setColor(QPalette::Base, aantal == 0 ? QColor(Qt::red) : RzDBNumericEdit_Norm->palette().color(QPalette::Base));
    RzDBNumericEdit_Aantal->setPalette(palette);
    showFlag(ComboBox_StelPost, "StelPost");
    showFlag(ComboBox_GLoon, "GLoon");
}

void TForm_BegrInv::showFlag(QComboBox *combo, const char *field)
{
    const Table &line = m_module.wwTable_ProWerk;
    combo->setCurrentIndex(!line.isEmpty() && line.value(QLatin1String(field)).toBool() ? 1 : 0);
}

// Total hours typed: the norm follows, unless there is no quantity to divide by.
void TForm_BegrInv::RzNumericEdit_TotaalUrenChange(const QString &text)
{
    Table &line = m_module.wwTable_ProWerk;
    if (line.isEmpty() || !wwDataSource->edit())
        return;
    const double aantal = line.value(QStringLiteral("Aantal")).toDouble();
    const std::optional<double> hours = Formats::parseNumber(text);
    if (aantal == 0 || !hours)
        return;
    TableActions::run([&] { line.setValue(QStringLiteral("Norm"), *hours / aantal); });
}

bool TForm_BegrInv::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == RzNumericEdit_TotaalUren) {
        if (event->type() == QEvent::FocusIn) {
            wwDataSource->updateRecord();
            m_hoursFocus = true;
        } else if (event->type() == QEvent::FocusOut) {
            m_hoursFocus = false;
            if (!Formats::parseNumber(RzNumericEdit_TotaalUren->text()) && !RzNumericEdit_TotaalUren->text().trimmed().isEmpty())
                Dlg::warning(QStringLiteral("\"%1\" is geen geldig aantal uren.").arg(RzNumericEdit_TotaalUren->text()));
            RzDBNumericEdit_AantalChange();
        }
    }
    return TInvoerForm::eventFilter(watched, event);
}

void TForm_BegrInv::setComputed(QWidget *edit, bool computed)
{
    edit->setFocusPolicy(computed ? Qt::NoFocus : Qt::StrongFocus);
    if (auto *number = qobject_cast<DbNumberEdit *>(edit))
        number->setReadOnly(computed || number == RzDBNumericEdit_Totaal);
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Base, computed ? computedColour : RzDBNumericEdit_Norm->palette().color(QPalette::Base));
    edit->setPalette(palette);
}

void TForm_BegrInv::wwDataSourceDataChange()
{
    const Table &line = m_module.wwTable_ProWerk;
    if (!line.isOpen())
        return;
    const bool details = !line.isEmpty()
                         && (!line.value(QStringLiteral("LkDet")).isNull() || !m_module.wwTable_ProDet.isEmpty());
    const bool sheet = !line.isEmpty()
                       && (!line.value(QStringLiteral("LkOpm")).isNull() || !m_module.wwTable_ProUit.isEmpty());
    setComputed(RzDBNumericEdit_Materiaal, details);
    setComputed(RzDBNumericEdit_Aantal, sheet);
    RzDBNumericEdit_AantalChange();
}

void TForm_BegrInv::Action_DetailInvoerenExecute()
{
    TDm_System &system = m_module.system();
    if (!wwDataSource->updateRecord() || !TableActions::post(m_module.wwTable_ProWerk))
        return;
    TForm_Artikel::openForCopy(m_module.databaseFunctions(), system, this);
    EstimateInsertion(m_module).addArticlesAsDetails();
    wwDBGrid_Materiaal->refreshFooters();
    wwDataSourceDataChange();
}
