#pragma once

#include <QString>
#include <QStringList>

#include <array>

class Table;

// One catalogue entry: a table's file name and its Dutch description.
struct dbFiles {
    QString FileName;
    QString Description;
};

// The database functions module: administration code, data directory, the table catalogue and
// opening and creating tables by identifier (k, 100 + k, or 300 + k for a working copy).
class TDm_DBFuncties {
public:
    // What the module reads from its surroundings at start-up, so tests can set it.
    struct Startup {
        QStringList arguments;          // program arguments, without the program itself
        QString currentDirectory;
        QString programDirectory;
        QString allUsersProfile;        // $ALLUSERSPROFILE; empty when not set
        QString userDataHome;           // used when allUsersProfile is empty
        QString dataDirectory;          // forces the data directory when not empty
        static Startup fromProcess();
    };

    explicit TDm_DBFuncties(const Startup &startup = Startup::fromProcess());

    static QChar administrationCode(const QStringList &arguments);
    static bool isAdministrationCode(QChar code);

    QChar adminCode() const { return m_adminCode; }
    QString dataDirectory() const { return m_dataDirectory; }
    QString programDirectory() const { return m_programDirectory; }
    QString layoutDirectory() const { return m_layoutDirectory; }
    QString exportDirectory() const { return m_exportDirectory; }
    void setLayoutDirectory(const QString &directory);
    void setExportDirectory(const QString &directory);

    // Creates the data directory when missing and checks that it can be written; on failure
    // problem holds a Dutch explanation.
    bool prepareDataDirectory(QString *problem = nullptr) const;

    void BuildCatalogue();
    const std::array<dbFiles, 29> &catalogue() const { return m_catalogue; }
    static int catalogueIndex(int identifier);          // hundreds removed
    static bool isValidIdentifier(int identifier);
    QString fileNameOf(int identifier) const;           // empty for an invalid identifier
    QString descriptionOf(int identifier) const;

    int SetTable(Table &table, int identifier);
    bool OpenTable(Table &table, int identifier, bool exclusive = false);
    bool CreateTable(Table &table, int identifier);
    void BuildIndexes(Table &table, int identifier);
    void SetLanguageDriver(Table &table);
    void SetKeyAutoIncrement(Table &table, const QString &field, bool autoIncrement);
    QString GetAutoIncVeld(Table &table);

    static QString openFailureText(const QString &description);

    // Whether a file name is one the data directory keeps for a table of any administration, a
    // working copy or their journals ("0Artik.db", "~Projct.db", "System.db-journal").
    static bool isTableFileName(const QString &fileName);

private:
    QChar m_adminCode;
    QString m_dataDirectory;
    QString m_programDirectory;
    QString m_layoutDirectory;
    QString m_exportDirectory;
    std::array<dbFiles, 29> m_catalogue;
};
