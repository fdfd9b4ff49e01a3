#include "registers/pricat/ArticleIndex.h"

#include "registers/pricat/TextHash.h"

#include <algorithm>

namespace {

constexpr std::size_t smallestTable = 64;

} // namespace

std::size_t ArticleIndex::hashOf(QStringView text) { return TextHash{}(text); }

ArticleIndex::Span ArticleIndex::append(QStringView text)
{
    const Span span{m_text.size(), std::size_t(text.size())};
    m_text.insert(m_text.end(), text.utf16(), text.utf16() + text.size());
    return span;
}

void ArticleIndex::reserve(std::size_t count)
{
    m_entries.reserve(count);
    m_text.reserve(count * 24);
    std::size_t size = smallestTable;
    while (size < count * 2)
        size *= 2;
    if (size > m_slots.size()) {
        m_slots.assign(size, -1);
        for (std::size_t position = 0; position < m_entries.size(); ++position)
            m_slots[slotOf(text(m_entries[position].number), m_entries[position].hash)] = int(position);
    }
}

std::size_t ArticleIndex::slotOf(QStringView numberKey, std::size_t hash) const
{
    const std::size_t mask = m_slots.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const int position = m_slots[slot];
        if (position < 0)
            return slot;
        const Entry &entry = m_entries[std::size_t(position)];
        if (entry.hash == hash && text(entry.number) == numberKey)
            return slot;
    }
}

void ArticleIndex::grow()
{
    reserve(std::max(smallestTable, m_entries.size() * 2));
}

int ArticleIndex::insert(QStringView numberKey, qint64 autoId, QStringView ean)
{
    if ((m_entries.size() + 1) * 2 > m_slots.size())
        grow();
    const std::size_t hash = hashOf(numberKey);
    const std::size_t slot = slotOf(numberKey, hash);
    if (m_slots[slot] >= 0) {
        Entry &entry = m_entries[std::size_t(m_slots[slot])];
        entry.autoId = autoId;
        entry.ean = append(ean);
        return m_slots[slot];
    }
    m_slots[slot] = int(m_entries.size());
    m_entries.push_back(Entry{hash, append(numberKey), append(ean), autoId});
    return m_slots[slot];
}

int ArticleIndex::find(QStringView numberKey) const
{
    if (m_slots.empty())
        return -1;
    return m_slots[slotOf(numberKey, hashOf(numberKey))];
}
