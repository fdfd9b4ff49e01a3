#include "estimating/window/TForm_AVA.h"

#include "core/Dlg.h"
#include "database/EngineError.h"
#include "estimating/EstimateExports.h"
#include "estimating/TDm_Begroten.h"
#include "estimating/print/QuoteContract.h"
#include "frame/ShowModal.h"
#include "frame/data/DataSource.h"
#include "frame/data/DbEdit.h"
#include "frame/data/DbMemo.h"
#include "frame/data/TRtfEditor.h"
#include "settings/TDm_System.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QVBoxLayout>

namespace {

QLineEdit *readOnly(const QString &text, QWidget *parent)
{
    auto *edit = new QLineEdit(text, parent);
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMinimumWidth(170);
    edit->setCursorPosition(0);
    return edit;
}

} // namespace

TForm_AVA::TForm_AVA(TDm_Begroten &module, const ContractDocument::Sums &contractSums, QWidget *parent) : TBasisForm(parent), m_module(module)
{
    setObjectName(QStringLiteral("TForm_AVA"));
    setWindowTitle(QStringLiteral("Formulieren"));
    Table &project = module.wwTable_Project;
    const Table &customer = module.wwTable_Klanten;
    const TDm_System &system = module.system();
    ContractDocument::presetProject(module);
    m_record = ContractDocument::startRecord(contractSums, customer.value(QStringLiteral("Naam")).toString());
    m_source = new DataSource(&project, this);

    const auto c = [&](const char *field) { return customer.value(QLatin1String(field)).toString(); };
    const auto s = [&](const char *field) { return system.setting(QLatin1String(field)).toString(); };
    const auto edit = [&](const char *field) {
        auto *widget = new DbEdit(this);
        widget->bind(m_source, QLatin1String(field));
        return widget;
    };
    const auto memo = [&](const char *field) {
        auto *widget = new DbMemo(this);
        widget->bind(m_source, QLatin1String(field));
        widget->setMinimumHeight(48);
        return widget;
    };

    auto *parties = new QGridLayout;
    parties->addWidget(new QLabel(QStringLiteral("Offertenummer"), this), 0, 0);
    parties->addWidget(readOnly(project.value(QStringLiteral("Projectnummer")).toString(), this), 0, 1);
    parties->addWidget(new QLabel(QStringLiteral("Datum"), this), 0, 2);
    Edit_Datum = new QLineEdit(m_record.datum, this);
    Edit_Datum->setMaxLength(17);
    Edit_Datum->setMinimumWidth(170);
    parties->addWidget(Edit_Datum, 0, 3);
    const QStringList captions{QStringLiteral("Straat + huisnr"), QStringLiteral("Pc + plaats"), QStringLiteral("Telefoon")};
    const QStringList customerLines{c("Adres"), c("Postcode") + QLatin1Char(' ') + c("Plaats"), c("Telnr")};
    const QStringList firmLines{s("Adres"), s("Postcode") + QLatin1Char(' ') + s("Plaats"), s("Telefoon")};
    parties->addWidget(new QLabel(QStringLiteral("Opdrachtgever"), this), 1, 0);
    parties->addWidget(readOnly(c("Naam"), this), 1, 1);
    parties->addWidget(new QLabel(QStringLiteral("Aannemer"), this), 1, 2);
    parties->addWidget(readOnly(s("Bedrijf"), this), 1, 3);
    for (int i = 0; i < 3; ++i) {
        parties->addWidget(new QLabel(captions[i], this), 2 + i, 0);
        parties->addWidget(readOnly(customerLines[i], this), 2 + i, 1);
        parties->addWidget(new QLabel(captions[i], this), 2 + i, 2);
        parties->addWidget(readOnly(firmLines[i], this), 2 + i, 3);
    }
    parties->addWidget(new QLabel(QStringLiteral("Aannemer"), this), 5, 2);
    Edit_Aannemer = new QLineEdit(this);
    Edit_Aannemer->setMaxLength(25);
    parties->addWidget(Edit_Aannemer, 5, 3);

    auto *work = new QFormLayout;
    work->addRow(QStringLiteral("Straat (werk)"), edit("StraatWerk"));
    work->addRow(QStringLiteral("Plaats (werk)"), edit("Plaatswerk"));
    work->addRow(QStringLiteral("Datum verg."), edit("Vergunning"));
    auto *notice = new QHBoxLayout;
    notice->addWidget(edit("Melding"));
    notice->addWidget(new QLabel(QStringLiteral("werkdagen"), this));
    work->addRow(QStringLiteral("Melding binnen"), notice);
    work->addRow(QStringLiteral("Omschrijving"), memo("Omschryving"));
    work->addRow(QStringLiteral("Tekeningen"), memo("Tekening"));
    work->addRow(QStringLiteral("Aanvang"), edit("Aanvang"));
    RzDBEdit_Klaar = edit("Klaar");
    RzDBEdit_Werkdagen = edit("Werkdagen");
    auto *ready = new QHBoxLayout;
    ready->addWidget(RzDBEdit_Klaar);
    ready->addWidget(new QLabel(QStringLiteral("of na"), this));
    ready->addWidget(RzDBEdit_Werkdagen);
    ready->addWidget(new QLabel(QStringLiteral("werkbare werkdagen"), this));
    work->addRow(QStringLiteral("Datum gereed"), ready);
    work->addRow(QString(), new QLabel(QStringLiteral("Vul alleen een datum gereed\nof een aantal werkbare werkdagen in,\nniet allebei."), this));
    // Only one of the two: leaving one with text in it empties the other.
    connect(RzDBEdit_Klaar, &QLineEdit::editingFinished, this, [this] {
        if (!RzDBEdit_Klaar->text().trimmed().isEmpty())
            m_module.wwTable_Project.setValue(QStringLiteral("Werkdagen"), QVariant());
    });
    connect(RzDBEdit_Werkdagen, &QLineEdit::editingFinished, this, [this] {
        if (!RzDBEdit_Werkdagen->text().trimmed().isEmpty())
            m_module.wwTable_Project.setValue(QStringLiteral("Klaar"), QString());
    });

    auto *sums = new QFormLayout;
    const auto amount = [&](double value) {
        auto *row = new QHBoxLayout;
        auto *field = readOnly(ContractDocument::amountText(value), this);
        field->setAlignment(Qt::AlignRight);
        field->setMinimumWidth(110);
        field->setMaximumWidth(130);
        row->addWidget(field);
        row->addWidget(new QLabel(QStringLiteral("€"), this));
        row->addStretch();
        return row;
    };
    sums->addRow(QStringLiteral("Aannemingssom excl. B.T.W.:"), amount(m_record.sums.exclBtw));
    sums->addRow(QStringLiteral("B.T.W.:"), amount(m_record.sums.btw));
    sums->addRow(QStringLiteral("totaal:"), amount(m_record.sums.totaal));
    QLineEdit *zegge = readOnly(m_record.zegge, this);
    zegge->setMinimumWidth(360);
    sums->addRow(QStringLiteral("Zegge"), zegge);

    auto *memos = new QGridLayout;
    const std::pair<const char *, const char *> memoFields[] = {
        {"Stelposten", "Stelposten"}, {"Termijnen", "Termijnen"},       {"Hoeveelheden", "Hoeveelheden"},
        {"Risicoregeling", "Risico"}, {"Verzekering:", "Verzekeringen"}, {"Bijzonderheden", "Byzonderheden"},
    };
    for (int i = 0; i < 6; ++i) {
        memos->addWidget(new QLabel(QLatin1String(memoFields[i].first), this), (i / 2) * 2, i % 2);
        memos->addWidget(memo(memoFields[i].second), (i / 2) * 2 + 1, i % 2);
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    for (const ContractDocument::Template &document : ContractDocument::templates()) {
        auto *button = new QPushButton(document.caption, this);
        button->setAutoDefault(false);
        if (document.fileName == QLatin1String("COVO2010.RTF"))
        {
            button->setToolTip(QStringLiteral("Start het afdrukken"));
            button->setStatusTip(button->toolTip());
        }
        connect(button, &QPushButton::clicked, this, [this, document] { makeDocument(document); });
        buttons->addWidget(button);
        templateButtons << button;
    }

    auto *columns = new QHBoxLayout;
    auto *left = new QVBoxLayout;
    left->addLayout(parties);
    left->addLayout(work);
    auto *right = new QVBoxLayout;
    right->addLayout(sums);
    right->addLayout(memos);
    columns->addLayout(left, 1);
    columns->addLayout(right, 1);
    resize(1040, 640);
    auto *page = new QWidget(this);
    clientLayout()->addWidget(page);
    auto *layout = new QVBoxLayout(page);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    columns->setSpacing(12);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

void TForm_AVA::open(QWidget *parent, TDm_Begroten &module, bool adjust, double desired, bool desiredInclVat)
{
    if (!module.isReady() || module.wwTable_Project.isEmpty())
        return;
    QString problem;
    ContractDocument::Sums sums;
    try {
        if (!ContractDocument::calculate(module, adjust, desired, desiredInclVat, &problem)) {
            // Shown, and the sum left as calculated.
            Dlg::warning(problem);
            module.calculation().Aanpassen = false;
            module.calculation().AanpasFactor = 1.0;
            adjust = false;
        }
        sums = QuoteContract::sums(module, adjust, desired, desiredInclVat);
    } catch (const EngineError &error) {
        Dlg::error(QStringLiteral("De projecttotalen zijn niet berekend.\r\n") + error.message());
        return;
    }
    TForm_AVA window(module, sums, parent);
    showModal(&window);
}

bool TForm_AVA::makeDocument(const ContractDocument::Template &document)
{
    m_record.datum = Edit_Datum->text();
    m_record.aannemer = Edit_Aannemer->text();
    Table &project = m_module.wwTable_Project;
    try {
        if (project.isEditing())
            project.post();
    } catch (const EngineError &error) {
        Dlg::error(error.message());
        return false;
    }
    const QString path = ContractDocument::templatePath(ContractDocument::templateFolder(m_module), document.fileName);
    QTextDocument filled;
    QString problem;
    if (!ContractDocument::fill(path, ContractDocument::placeholders(m_module, m_record), &filled, &problem)) {
        Dlg::warning(problem);
        return false;
    }
    const QString target = EstimateExports::exportPath(
        EstimateExports::exportFolder(m_module),
        project.value(QStringLiteral("Projectnummer")).toString().trimmed() + QLatin1Char(' ') + document.caption + QStringLiteral(".rtf"));
    if (!ContractDocument::write(filled, target, ContractDocument::Format::Rtf, &problem)) {
        Dlg::error(problem);
        return false;
    }
    m_lastDocument = target;
    TRtfEditor editor(this);
    editor.setWindowTitle(QStringLiteral("Formulieren"));
    editor.setFileName(target);
    showModal(&editor);
    return true;
}
