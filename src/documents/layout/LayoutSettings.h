#pragma once

#include "documents/layout/DocumentKind.h"

#include <QMarginsF>
#include <QString>
#include <QVariant>

#include <functional>

class TDm_System;

namespace layout {

// The logo of a document kind. Positions and sizes in millimetres; a size of 0 is derived
// from the other one and the picture's proportions.
struct LogoSettings {
    QString fileName; // resolved; empty when the setting is empty
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// The font of the document body as the settings record keeps it.
struct BodyFontSettings {
    QString name = QStringLiteral("Arial");
    double size = 10;  // points; printed truncated to whole points
    int colour = 0;    // colour number: red in the low byte, then green, then blue
    int style = 0;     // bits: 1 bold, 2 italic, 4 underline, 8 strike-out
};

// Everything of the settings record that the layout of one document kind uses.
struct LayoutSettings {
    LogoSettings logo;
    QString layoutFile; // resolved page layout (rich text); empty when not set
    QString footerFile; // resolved footer layout; empty when not set
    BodyFontSettings font;
    QMarginsF margins;  // millimetres: left, top, right, bottom
    bool logoOnFollowingPages = false; // LogoVolgVel
    bool printCustomerVatNumber = false; // BTWNrKlant
    QString firmName;   // Bedrijf
    QString firmPlace;  // Plaats
    int paymentTermDays = 0; // Conditie

    using SettingReader = std::function<QVariant(const QString &field)>;
    using FileResolver = std::function<QString(const QString &fileName)>;

    // Reads the fields of the kind through setting; file names that are not empty are
    // passed through resolve.
    static LayoutSettings read(DocumentKind kind, const SettingReader &setting,
                               const FileResolver &resolve);
    // From the settings module's record, file names resolved against DataPath.
    static LayoutSettings read(const TDm_System &system, DocumentKind kind);
};

} // namespace layout
