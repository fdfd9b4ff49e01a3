#pragma once

#include <QString>
#include <QStringView>

#include <cstddef>
#include <vector>

// The supplier's articles by number (as the import compares them: lower case), with the bar
// code each holds. All texts live in one block and the positions in one open-addressed table,
// so a register of a hundred thousand articles costs a handful of allocations, not two hundred
// thousand.
class ArticleIndex {
public:
    void reserve(std::size_t count);
    // Adds the article, or replaces what the number held; its position.
    int insert(QStringView numberKey, qint64 autoId, QStringView ean);
    // The position of the number, or -1.
    int find(QStringView numberKey) const;
    qint64 autoId(int position) const { return m_entries[std::size_t(position)].autoId; }
    QStringView ean(int position) const { return text(m_entries[std::size_t(position)].ean); }
    void setEan(int position, QStringView ean) { m_entries[std::size_t(position)].ean = append(ean); }
    void setAutoId(int position, qint64 autoId) { m_entries[std::size_t(position)].autoId = autoId; }
    bool isEmpty() const { return m_entries.empty(); }

private:
    struct Span {
        std::size_t start = 0;
        std::size_t size = 0;
    };
    struct Entry {
        std::size_t hash;
        Span number;
        Span ean;
        qint64 autoId;
    };

    static std::size_t hashOf(QStringView text);
    Span append(QStringView text);
    QStringView text(Span span) const { return QStringView(m_text.data() + span.start, qsizetype(span.size)); }
    // The slot of the number, or of the empty slot where it belongs.
    std::size_t slotOf(QStringView numberKey, std::size_t hash) const;
    void grow();

    std::vector<char16_t> m_text;
    std::vector<Entry> m_entries;
    std::vector<int> m_slots;  // entry positions, -1 for empty; a power of two long
};
