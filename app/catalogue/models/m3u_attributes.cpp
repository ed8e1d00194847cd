/*
 * Keeps attributes in an ordered list and finds names by scanning it, or through a hash index once
 * the list outgrows the scan limit.
 */
#include "catalogue/models/m3u_attributes.h"

namespace telvora {

qsizetype M3uAttributes::indexOf(QStringView name) const
{
    if (!m_indexByName.isEmpty())
        return m_indexByName.value(name, -1);
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].first == name)
            return i;
    return -1;
}

void M3uAttributes::set(QStringView name, QStringView value)
{
    if (const qsizetype index = indexOf(name); index >= 0) {
        m_entries[index].second = value;
        return;
    }
    m_entries.append({name, value});
    if (!m_indexByName.isEmpty()) {
        m_indexByName.insert(name, m_entries.size() - 1);
    } else if (m_entries.size() > linearScanLimit) {
        // The 17th distinct name brings the size past 16 and lands here. Every earlier entry must
        // be indexed too, because indexOf stops scanning once the index is non-empty.
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_indexByName.insert(m_entries[i].first, i);
    }
}

std::optional<QStringView> M3uAttributes::value(QStringView name) const
{
    if (const qsizetype index = indexOf(name); index >= 0)
        return m_entries[index].second;
    return std::nullopt;
}

void M3uAttributes::clear()
{
    m_entries.clear();
    m_indexByName.clear();
}

} // namespace telvora
