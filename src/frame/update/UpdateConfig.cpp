#include "frame/update/UpdateConfig.h"

#include "frame/ProgramInfo.h"
#include "frame/UserSettings.h"

#include <QUrlQuery>

QUrl UpdateConfig::informationAddress() const
{
    QUrl address = serverBase;
    QString path = address.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    address.setPath(path + QStringLiteral("/download.php"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("update"), productName);
    address.setQuery(query);
    return address;
}

UpdateConfig UpdateConfig::standard()
{
    UpdateConfig config;
    config.serverBase = QUrl(ProgramInfo::makerWebsite());
    config.productName = ProgramInfo::internalName();
    config.currentVersion = ProgramInfo::versionCaption();
    return config;
}

UpdateConfig UpdateConfig::fromUserSettings(const UserSettings &settings)
{
    const QString section = QStringLiteral("Update");
    UpdateConfig config = standard();
    const QString server = settings.readString(section, QStringLiteral("Server")).trimmed();
    config.configured = !server.isEmpty();
    if (config.configured)
        config.serverBase = QUrl(server);
    const QString caFile = settings.readString(section, QStringLiteral("CaCertificate")).trimmed();
    if (!caFile.isEmpty())
        config.extraCaCertificates = QSslCertificate::fromPath(caFile, QSsl::Pem);
    return config;
}
