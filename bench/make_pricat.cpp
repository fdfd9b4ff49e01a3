// Writes a generated price catalogue: make_pricat OUT.xml [LINES] [pricat|gs1]
#include "PricatGenerator.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.isEmpty()) {
        std::fprintf(stderr, "Gebruik: make_pricat UIT.xml [REGELS] [pricat|gs1]\n");
        return 2;
    }
    const int lines = arguments.size() > 1 ? arguments[1].toInt() : 100000;
    const auto dialect = arguments.size() > 2 && arguments[2] == QLatin1String("gs1") ? PricatGenerator::Dialect::TradeItemLine
                                                                                      : PricatGenerator::Dialect::PricatLine;
    if (!PricatGenerator::write(arguments[0], lines, dialect)) {
        std::fprintf(stderr, "Het bestand kan niet geschreven worden.\n");
        return 1;
    }
    return 0;
}
