#pragma once

#include "database/FieldDef.h"

// The copy buffers as the norm window's copy mode leaves them for the estimate: dxCopy holds the
// norms, dxCopy2 their material links. The unit is the unit's id; some callers store it as text.
inline FieldDefs normCopyFields(FieldType unitType = FieldType::Integer)
{
    return {{QStringLiteral("AutoId"), FieldType::Integer},
            {QStringLiteral("Werknummer"), FieldType::Integer},
            {QStringLiteral("Omschrijving"), FieldType::Alpha, 500},
            {QStringLiteral("Eenheid"), unitType, unitType == FieldType::Alpha ? 10 : 0},
            {QStringLiteral("Norm_1"), FieldType::Number},
            {QStringLiteral("Norm_2"), FieldType::Number},
            {QStringLiteral("Norm_3"), FieldType::Number},
            {QStringLiteral("Norm_4"), FieldType::Number},
            {QStringLiteral("Norm_5"), FieldType::Number},
            {QStringLiteral("Materiaal"), FieldType::Money},
            {QStringLiteral("Materieel"), FieldType::Money},
            {QStringLiteral("Derden"), FieldType::Money}};
}

inline FieldDefs linkCopyFields()
{
    return {{QStringLiteral("Id"), FieldType::Integer},
            {QStringLiteral("NormId"), FieldType::Integer},
            {QStringLiteral("ArtikelId"), FieldType::Integer},
            {QStringLiteral("Aantal"), FieldType::Number},
            {QStringLiteral("Eh"), FieldType::Alpha, 5},
            {QStringLiteral("Omschrijving"), FieldType::Alpha, 70},
            {QStringLiteral("Prijs"), FieldType::Money},
            {QStringLiteral("Artikelnr"), FieldType::Alpha, 25}};
}
