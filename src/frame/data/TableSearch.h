#pragma once

#include "database/Table.h"

#include <QPointer>
#include <QString>

class UserSettings;

// The search of a window: a field, a text and how they match. Finds the first or the next
// matching record of a table's view and makes it current; the text stays remembered so the
// next search can go on from the current record.
class TableSearch {
public:
    struct Settings {
        QString field;
        QString text;
        FindOptions::Match match = FindOptions::Match::Anywhere;
        bool caseSensitive = false;
    };
    enum class Result { Found, NotFound, NoMore };

    explicit TableSearch(Table *table = nullptr) : m_table(table) {}

    void setTable(Table *table) { m_table = table; }
    Table *table() const { return m_table; }
    Settings &settings() { return m_settings; }
    const Settings &settings() const { return m_settings; }
    bool hasText() const { return !m_settings.text.isEmpty(); }
    void forget() { m_settings.text.clear(); }

    Result findFirst();
    Result findNext();

    // "Te zoeken waarde niet gevonden" or "Zoekaktie voltooid"; nothing when found.
    static void tell(Result result);

    // The field, the match and the case option, under the window's section.
    void save(UserSettings &settings, const QString &section) const;
    void restore(const UserSettings &settings, const QString &section);

private:
    int matchFrom(int fromRow) const;
    bool moveTo(int row);
    bool searchValue(QVariant &value) const;

    QPointer<Table> m_table;
    Settings m_settings;
};
