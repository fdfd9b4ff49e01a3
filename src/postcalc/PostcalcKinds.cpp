#include "postcalc/PostcalcKinds.h"

#include <array>

namespace PostcalcKind {

namespace {

const std::array<Info, count> &kinds()
{
    static const std::array<Info, count> table{{
        {Arbeid, QStringLiteral("Arbeid"), Register::Employees, QStringLiteral("Uurloon"), QStringLiteral("BtwId"),
         QStringLiteral("arbeid")},
        {Materiaal, QStringLiteral("Materiaal"), Register::Suppliers, QStringLiteral("Materiaal"), QStringLiteral("BtwIdMa"),
         QStringLiteral("materiaal")},
        {Derden, QStringLiteral("Derden"), Register::Subcontractors, QStringLiteral("Derden"), QStringLiteral("BtwIdDe"),
         QStringLiteral("derden")},
        {Materieel, QStringLiteral("Materieel"), Register::Suppliers, QStringLiteral("Materieel"), QStringLiteral("BtwIdMe"),
         QStringLiteral("materieel")},
    }};
    return table;
}

} // namespace

bool isValid(int kind) { return kind >= 0 && kind < count; }

const Info &info(int kind) { return kinds()[std::size_t(kind)]; }

int fromCsvName(const QString &name)
{
    for (const Info &kind : kinds()) {
        if (name.trimmed().compare(kind.csvName, Qt::CaseInsensitive) == 0)
            return kind.kind;
    }
    return -1;
}

int relationCode(Register performers)
{
    switch (performers) {
    case Register::Suppliers:
        return 1;
    case Register::Subcontractors:
        return 2;
    case Register::Employees:
        break;
    }
    return 0;
}

bool sameRegister(int kindA, int kindB)
{
    return isValid(kindA) && isValid(kindB) && info(kindA).performers == info(kindB).performers;
}

} // namespace PostcalcKind
