#pragma once

#include "frame/update/UpdateInfo.h"

#include <QByteArray>
#include <QStringView>

// Reads the META tags of an update information page, line by line. A tag line holds
//   ... META NAME="<name>" ... CONTENT="<value>" ...
// ("CONTENT=" in any case); unknown names and malformed lines are skipped.
class UpdateInfoParser {
public:
    static UpdateInfo parse(const QByteArray &page);

private:
    static void readLine(QStringView line, UpdateInfo &info);
};
