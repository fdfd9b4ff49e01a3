#include "TableFixture.h"

#include "database/ConnectionRegistry.h"
#include "database/Sqlite.h"
#include "database/TableTransaction.h"

#include <QDir>

#include <sqlite3.h>

#include <stdexcept>

namespace {
const QString Naam = QStringLiteral("Naam");
}

// Two files: people (the fixture's) and others.
class TableTransactionTest : public TableFixture {
protected:
    void SetUp() override
    {
        TableFixture::SetUp();
        createPeople(QStringLiteral("others.db"));
        others.setDatabaseName(path());
        others.setTableName(QStringLiteral("others.db"));
        others.open();
        add(QStringLiteral("Jan"), QStringLiteral("Utrecht"), 40);
        addOther(QStringLiteral("Anna"));
    }

    void addOther(const QString &naam)
    {
        others.append();
        others.setValue(Naam, naam);
        others.post();
    }

    // Counts as another program would see them.
    static int countOnDisk(const QString &file)
    {
        Sqlite::Connection reader(file, Sqlite::Connection::Mode::ReadWrite);
        Sqlite::Statement count = reader.prepare(QStringLiteral("SELECT count(*) FROM records"));
        count.step();
        return static_cast<int>(count.int64(0));
    }
    int peopleOnDisk() const { return countOnDisk(QDir(path()).filePath(QStringLiteral("people.db"))); }
    int othersOnDisk() const { return countOnDisk(QDir(path()).filePath(QStringLiteral("others.db"))); }

    Table others;
};

TEST_F(TableTransactionTest, CommitWritesEveryFile)
{
    {
        TableTransaction transaction({&people, &others});
        add(QStringLiteral("Piet"), {}, 30);
        addOther(QStringLiteral("Kees"));
        transaction.commit();
    }
    EXPECT_EQ(peopleOnDisk(), 2);
    EXPECT_EQ(othersOnDisk(), 2);
    EXPECT_EQ(names(others), (QStringList{"Anna", "Kees"}));
}

TEST_F(TableTransactionTest, WorkThatThrowsLeavesEveryFileAsItWas)
{
    EXPECT_THROW(TableTransaction::run({&people, &others},
                                       [&] {
                                           add(QStringLiteral("Piet"), {}, 30);
                                           addOther(QStringLiteral("Kees"));
                                           people.remove();
                                           throw std::runtime_error("stop");
                                       }),
                 std::runtime_error);
    EXPECT_EQ(peopleOnDisk(), 1);
    EXPECT_EQ(othersOnDisk(), 1);
    // The cursors forget what they had seen inside the transaction.
    EXPECT_EQ(names(people), (QStringList{"Jan"}));
    EXPECT_EQ(names(others), (QStringList{"Anna"}));
}

TEST_F(TableTransactionTest, ObjectLeftWithoutCommitRollsBack)
{
    {
        TableTransaction transaction({&people, &others});
        add(QStringLiteral("Piet"), {}, 30);
        addOther(QStringLiteral("Kees"));
    }
    EXPECT_EQ(peopleOnDisk(), 1);
    EXPECT_EQ(othersOnDisk(), 1);
}

// SQLite may have ended a transaction itself (after a disk or I/O error); the failing
// rollback of that file must not hide the error that stopped the work.
TEST_F(TableTransactionTest, FirstErrorIsKeptWhenARollbackFails)
{
    const QString othersFile = QDir(path()).filePath(QStringLiteral("others.db"));
    std::shared_ptr<Sqlite::Connection> shared = ConnectionRegistry::instance().acquire(othersFile, false);
    try {
        TableTransaction::run({&people, &others}, [&] {
            add(QStringLiteral("Piet"), {}, 30);
            addOther(QStringLiteral("Kees"));
            shared->exec(QStringLiteral("ROLLBACK"));
            throw EngineError(EngineError::General, QStringLiteral("De schijf is vol."));
        });
        ADD_FAILURE() << "no error";
    } catch (const EngineError &error) {
        EXPECT_EQ(error.message(), QStringLiteral("De schijf is vol."));
    }
    ConnectionRegistry::instance().release(othersFile, false);
    EXPECT_EQ(peopleOnDisk(), 1);
    EXPECT_EQ(othersOnDisk(), 1);
}

// A commit that fails on the first file (another program reads it) undoes what is not yet
// committed and reports that failure.
TEST_F(TableTransactionTest, FailingCommitIsReportedAndRollsBackTheRest)
{
    const QString peopleFile = QDir(path()).filePath(QStringLiteral("people.db"));
    std::shared_ptr<Sqlite::Connection> shared = ConnectionRegistry::instance().acquire(peopleFile, false);
    sqlite3_busy_timeout(shared->handle(), 0);
    Sqlite::Connection reader(peopleFile, Sqlite::Connection::Mode::ReadWrite);
    reader.exec(QStringLiteral("BEGIN"));
    {
        Sqlite::Statement read = reader.prepare(QStringLiteral("SELECT count(*) FROM records"));
        read.step();
    }

    EXPECT_THROW(TableTransaction::run({&people, &others},
                                       [&] {
                                           add(QStringLiteral("Piet"), {}, 30);
                                           addOther(QStringLiteral("Kees"));
                                       }),
                 EngineError);
    reader.exec(QStringLiteral("COMMIT"));
    sqlite3_busy_timeout(shared->handle(), 5000);
    ConnectionRegistry::instance().release(peopleFile, false);
    EXPECT_EQ(peopleOnDisk(), 1);
    EXPECT_EQ(names(people), (QStringList{"Jan"}));
}
