#pragma once

#include "cli/Command.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// One kind of document of "wendolin-cli print KIND ...": run gets the arguments after the kind.
struct PrintKind {
    QString name;
    QString usage;  // one line, e.g. "addresses [--page 0|1|2|3] --pdf OUT"
    std::function<int(CommandContext &)> run;
};

// Each register lists its kinds in its commands file; PrintCommand.cpp joins the lists.
QList<PrintKind> addressPrintKinds();
QList<PrintKind> articlePrintKinds();
QList<PrintKind> normPrintKinds();
QList<PrintKind> postcalcPrintKinds();
QList<PrintKind> invoicePrintKinds();
QList<PrintKind> estimatePrintKinds();
QList<PrintKind> printKinds();

// The "--name value" options of a print kind. Parsing fails on an option that is not
// allowed, a missing value or a stray argument, with a Dutch message.
class PrintOptions {
public:
    // flags are options without a value.
    static std::optional<PrintOptions> parse(const QStringList &arguments, const QStringList &allowed, QString *error,
                                             const QStringList &flags = {});

    bool has(const QString &name) const { return m_values.contains(name); }
    QString value(const QString &name) const { return m_values.value(name); }
    // The whole number given for the option, or fallback when it is absent; nullopt (and
    // error set) when it is not a whole number between minimum and maximum.
    std::optional<int> integer(const QString &name, int fallback, int minimum, int maximum, QString *error) const;

private:
    QHash<QString, QString> m_values;
};
