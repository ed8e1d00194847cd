#pragma once

#include "catalogue/models/channel_model.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <vector>

namespace telvora::search {

// The channels the search looks through: the featured channels, then the
// playlist channels, each kept only when no channel before it had the same id
// (exact comparison), so a featured record hides a playlist record of that id.
QList<Channel> uniqueChannels(const QList<Channel> &featured, const QList<Channel> &channels);

// Text in the form that matching compares: composed (NFC), so that a Malayalam
// name typed in one Unicode form finds a playlist written in the other, then
// case folded unit by unit.
std::u16string matchingForm(QStringView text);

// The matching channels of one query, grouped by their exact category text:
// groups in order of their first match, channels (indices into the
// SearchCatalogue) in catalogue order.
struct SearchGroup {
    int categoryId = 0;
    std::vector<int> channels;
};
struct SearchResult {
    int matchCount = 0;
    std::vector<SearchGroup> groups;
};

// The catalogue prepared for searching: the channels without duplicate ids,
// and their names and categories in matching form, side by side in one
// buffer. Made again whenever the catalogue changes; each query then walks it
// once, in time linear in the number of channels, without touching the
// channel records.
class SearchCatalogue {
public:
    SearchCatalogue() = default;
    SearchCatalogue(const QList<Channel> &featured, const QList<Channel> &channels);

    // The channels whose name, or else category, contains the query, ignoring
    // case and Unicode form. An empty query selects nothing.
    SearchResult search(QStringView query) const;

    int size() const { return int(m_channels.size()); }
    const Channel &channel(int index) const { return m_channels[index]; }
    const QString &category(int categoryId) const { return m_categories[categoryId]; }

private:
    bool spanContains(qsizetype begin, qsizetype end, const std::u16string &needle) const;

    QList<Channel> m_channels;
    std::u16string m_text;               // per channel: name, then category
    std::vector<qsizetype> m_nameStart;  // size + 1 entries
    std::vector<qsizetype> m_categoryStart;
    std::vector<int> m_categoryId;
    QStringList m_categories;            // exact texts, by id
};

// "1 channel found", "12 channels found".
QString countLine(int matchCount);

// A group's heading: its category, or "Others" for the empty category.
QString groupHeading(QStringView category);

} // namespace telvora::search
