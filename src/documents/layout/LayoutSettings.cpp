/*
 * Reads one document kind's layout settings by looking up that kind's field names in a fixed table
 * and fetching each value through a setting function the caller supplies. fieldsOf picks the table
 * for the kind. read() trims text, converts numbers and passes non-empty file names through the
 * resolver. The second read() adapts the TDm_System record and its ResolveFileName to the first.
 * The logo-on-following-pages and VAT-number flags, the firm name and place, and the payment term
 * use the same fields for every kind.
 */
#include "documents/layout/LayoutSettings.h"

#include "settings/TDm_System.h"

namespace layout {

namespace {

// The settings field names of one document kind.
struct KindFields {
    // Field names are plain ASCII C strings, wrapped in QLatin1String when they are looked up.
    const char *logoName;
    const char *logoLeft;
    const char *logoTop;
    const char *logoWidth;
    const char *logoHeight;
    const char *layout;
    const char *footer;
    const char *fontName;
    const char *fontSize;
    const char *fontColour;
    const char *fontStyle;
    const char *marginLeft;
    const char *marginTop;
    const char *marginRight;
    const char *marginBottom;
};

// Returns the quote table for Quote and also for any value outside the enumeration, because the
// switch falls through to the final return.
const KindFields &fieldsOf(DocumentKind kind)
{
    static const KindFields quote{"LogoNaam", "LogoLinks", "LogoTop", "LogoBreedte", "LogoHoogte",
                                  "OfferteLayout", "OfferteVoet", "OfferteFont", "OffFontGrootte",
                                  "OffFontKleur", "OffFontStyle", "MargeLinks", "MargeTop",
                                  "MargeRechts", "MargeBottom"};
    static const KindFields invoice{"FLogoNaam", "FLogoLinks", "FLogoTop", "FLogoBreedte",
                                    "FLogoHoogte", "FactuurLayout", "FactuurVoet", "FactuurFont",
                                    "FacFontGrootte", "FacFontKleur", "FacFontStyle", "FMargeLinks",
                                    "FMargeTop", "FMargeRechts", "FMargeBottom"};
    static const KindFields postCalculation{"NLogoNaam", "NLogoLinks", "NLogoTop", "NLogoBreedte",
                                            "NLogoHoogte", "NacalcLayout", "NacalcVoet", "NacalcFont",
                                            "NacfontGrootte", "NacFontKleur", "NacFontStyle",
                                            "NMargeLinks", "NMargeTop", "NMargeRechts",
                                            "NMargeBottom"};
    switch (kind) {
    case DocumentKind::Invoice:
        return invoice;
    case DocumentKind::PostCalculation:
        return postCalculation;
    case DocumentKind::Quote:
        break;
    }
    return quote;
}

} // namespace

LayoutSettings LayoutSettings::read(DocumentKind kind, const SettingReader &setting,
                                    const FileResolver &resolve)
{
    const KindFields &f = fieldsOf(kind);
    const auto text = [&](const char *field) {
        return setting(QLatin1String(field)).toString().trimmed();
    };
    // Missing or non-numeric fields read as 0.
    const auto number = [&](const char *field) { return setting(QLatin1String(field)).toInt(); };
    const auto file = [&](const char *field) {
        const QString name = text(field);
        // Empty names are never passed to the resolver, and without a resolver the trimmed name is
        // kept as typed.
        return name.isEmpty() || !resolve ? name : resolve(name);
    };

    LayoutSettings result;
    result.logo = LogoSettings{file(f.logoName), number(f.logoLeft), number(f.logoTop),
                               number(f.logoWidth), number(f.logoHeight)};
    result.layoutFile = file(f.layout);
    result.footerFile = file(f.footer);
    // The font name and size replace the Arial 10 defaults only when they are set; a size of 0, a
    // negative size or a non-number leaves 10.
    if (const QString name = text(f.fontName); !name.isEmpty())
        result.font.name = name;
    if (const double size = setting(QLatin1String(f.fontSize)).toDouble(); size > 0)
        result.font.size = size;
    result.font.colour = number(f.fontColour);
    result.font.style = number(f.fontStyle);
    // Margins are read as integers, so fractional millimetres are lost before they reach
    // QMarginsF.
    result.margins = QMarginsF(number(f.marginLeft), number(f.marginTop), number(f.marginRight),
                               number(f.marginBottom));
    result.logoOnFollowingPages = setting(QStringLiteral("LogoVolgVel")).toBool();
    result.printCustomerVatNumber = setting(QStringLiteral("BTWNrKlant")).toBool();
    result.firmName = setting(QStringLiteral("Bedrijf")).toString().trimmed();
    result.firmPlace = setting(QStringLiteral("Plaats")).toString().trimmed();
    result.paymentTermDays = setting(QStringLiteral("Conditie")).toInt();
    return result;
}

LayoutSettings LayoutSettings::read(const TDm_System &system, DocumentKind kind)
{
    // The lambdas capture system by reference and are only used during this call.
    return read(
        kind, [&](const QString &field) { return system.setting(field); },
        [&](const QString &fileName) { return system.ResolveFileName(fileName); });
}

} // namespace layout
