#pragma once

#include "documents/report/PageModel.h"
#include "invoicing/InvoiceRules.h"
#include "InvoiceFixture.h"

#include <QFile>
#include <QStringList>

// The invoicing fixture with the firm's invoice layout ("factuur.rtf" with its packing-slip and
// follow-on variants and a footer) in the data folder, and helpers that read printed pages.
class InvoicePrintFixture : public InvoiceFixture {
protected:
    void SetUp() override
    {
        InvoiceFixture::SetUp();
        if (HasFatalFailure())
            return;
        writeRtf(QStringLiteral("factuur.rtf"), {QStringLiteral("[NAAM]"), QStringLiteral("[ADRES]"),
                                                 QStringLiteral("Factuur [FACTUURNR] van [DATUM]"),
                                                 QStringLiteral("[AANHEF]"), QStringLiteral("[REGEL]")});
        writeRtf(QStringLiteral("factuurvolg.rtf"),
                 {QStringLiteral("Vervolg factuur [FACTUURNR] blad [PAGINA]"), QStringLiteral("[TRANSPORT]"),
                  QStringLiteral("[REGEL]")});
        writeRtf(QStringLiteral("factuurpakbon.rtf"),
                 {QStringLiteral("[NAAM]"), QStringLiteral("Pakbon [PAKBONNR]"), QStringLiteral("[REGEL]")});
        writeRtf(QStringLiteral("voet.rtf"), {QStringLiteral("Blad [PAGINA] van [TOTAAL] [TRANSPORT]")});
        setSetting(QStringLiteral("FactuurLayout"), dataFile(QStringLiteral("factuur.rtf")));
        setSetting(QStringLiteral("FactuurVoet"), dataFile(QStringLiteral("voet.rtf")));
        setSetting(QStringLiteral("Decimalen"), 2);
        setSetting(QStringLiteral("GPercentage"), 35.0);
        setSetting(QStringLiteral("GRek"), QStringLiteral("NL36INGB0007654321"));
        setSetting(QStringLiteral("BankRek"), QStringLiteral("NL21RABO0315678902"));
        setSetting(QStringLiteral("Conditie"), 14);
        setSetting(QStringLiteral("FactuurNr"), 2026010);
        setSetting(QStringLiteral("PakbonNr"), 7);
    }

    void writeRtf(const QString &name, const QStringList &lines)
    {
        QByteArray rtf = "{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 ";
        for (const QString &line : lines)
            rtf += line.toLatin1() + "\\par\n";
        rtf += "}";
        QFile file(dataFile(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
    }

    // A line of the current customer with its own VAT code, unit and G-account flag.
    qint64 addLineWith(double aantal, double verkoop, double korting, const QString &btwCode, qint64 unit = 0,
                       bool gLoon = false, const QString &text = QStringLiteral("Regel"))
    {
        Table &lines = factuur->wwTable_Historie;
        lines.append();
        lines.setValue(QStringLiteral("KlantId"), factuur->wwTable_Klanten.value(QStringLiteral("AdresId")));
        lines.setValue(QStringLiteral("Omschrijving"), text);
        lines.setValue(QStringLiteral("Aantal"), aantal);
        lines.setValue(QStringLiteral("Verkoop"), verkoop);
        lines.setValue(QStringLiteral("Korting"), korting);
        lines.setValue(QStringLiteral("BtwCode"), btwCode);
        if (unit)
            lines.setValue(QStringLiteral("Eenheid"), unit);
        lines.setValue(QStringLiteral("GLoon"), gLoon);
        lines.post();
        return lines.value(QStringLiteral("HistorId")).toLongLong();
    }

    // The text runs of every page, in order.
    static QStringList texts(const report::PageModel &model, int page = -1)
    {
        QStringList result;
        for (int i = 0; i < model.pageCount(); ++i) {
            if (page >= 0 && i != page)
                continue;
            for (const report::TextItem *item : model.page(i).itemsOf<report::TextItem>())
                result << item->text;
            for (const report::RichTextItem *item : model.page(i).itemsOf<report::RichTextItem>())
                result << item->lines.join(QLatin1Char('\n'));
        }
        return result;
    }
    static bool hasText(const report::PageModel &model, const QString &text, int page = -1)
    {
        for (const QString &t : texts(model, page)) {
            if (t.contains(text))
                return true;
        }
        return false;
    }
    static const report::TextItem *item(const report::PageModel &model, const QString &text)
    {
        for (int i = 0; i < model.pageCount(); ++i) {
            for (const report::TextItem *item : model.page(i).itemsOf<report::TextItem>()) {
                if (item->text == text)
                    return item;
            }
        }
        return nullptr;
    }

    QVariant overviewValue(const QString &factNr, const QString &field)
    {
        return factuur->wwTable_OverzchtHulp.lookup(QStringLiteral("FactNr"), {factNr}, field);
    }
};
