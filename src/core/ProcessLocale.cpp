#include "core/ProcessLocale.h"

#include "core/Formats.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QPointer>
#include <QTranslator>

QLocale ProcessLocale::locale()
{
    QLocale dutch(QLocale::Dutch, QLocale::Netherlands);
    // Dutch numbers use the fixed separators already.
    Q_ASSERT(dutch.decimalPoint() == QString(Formats::decimalSeparator));
    Q_ASSERT(dutch.groupSeparator() == QString(Formats::thousandSeparator));
    return dutch;
}

QStringList ProcessLocale::translationFolders()
{
    QStringList folders{QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath() << QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("translations"));
    return folders;
}

QString ProcessLocale::install()
{
    QLocale::setDefault(locale());
    if (!QCoreApplication::instance())
        return {};
    static QPointer<QTranslator> installed;
    if (installed)
        return installed->filePath();
    for (const QString &folder : translationFolders()) {
        auto *translator = new QTranslator(QCoreApplication::instance());
        if (translator->load(QLocale(QLocale::Dutch), QStringLiteral("qtbase"), QStringLiteral("_"), folder)) {
            QCoreApplication::installTranslator(translator);
            installed = translator;
            return translator->filePath();
        }
        delete translator;
    }
    return {};
}
