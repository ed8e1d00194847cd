#pragma once

#include <QHash>
#include <QStringView>
#include <QVarLengthArray>
#include <optional>
#include <utility>

namespace telvora {

// The attributes of one playlist entry line (name="value" pairs), in order of
// first appearance; a name given twice keeps its last value. Names and values
// are views into the text they were read from, which must outlive this object.
class M3uAttributes {
public:
    using Entry = std::pair<QStringView, QStringView>;

    void set(QStringView name, QStringView value);
    std::optional<QStringView> value(QStringView name) const;

    qsizetype size() const { return m_entries.size(); }
    const Entry &at(qsizetype index) const { return m_entries.at(index); }
    void clear();

private:
    qsizetype indexOf(QStringView name) const;

    // Real entry lines carry a handful of attributes, found by a linear scan;
    // past that, an index by name keeps a hostile line of many attributes linear.
    static constexpr qsizetype linearScanLimit = 16;
    QVarLengthArray<Entry, linearScanLimit> m_entries;
    QHash<QStringView, qsizetype> m_indexByName;
};

} // namespace telvora
