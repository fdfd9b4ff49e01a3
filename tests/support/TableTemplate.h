#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

// Creating table files costs most of a test's time (every structure change is synced to disk),
// so a test program fills a data directory once and each test starts from copies of its files.
class TableTemplate {
public:
    TableTemplate() = default;
    explicit TableTemplate(const std::function<void(const QString &directory)> &fill) { fill(path()); }

    QString path() const { return m_directory.path(); }

    void copyTo(const QString &directory) const
    {
        const QDir from(path());
        for (const QString &file : from.entryList(QDir::Files))
            ASSERT_TRUE(QFile::copy(from.filePath(file), QDir(directory).filePath(file)));
    }

private:
    QTemporaryDir m_directory;
};
