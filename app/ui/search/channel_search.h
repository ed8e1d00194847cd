#pragma once

#include "catalogue/models/channel_group.h"
#include "catalogue/models/channel_model.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace telvora::search {

// The channels the search looks through: the featured channels, then the
// playlist channels, each kept only when no channel before it had the same id
// (exact comparison), so a featured record hides a playlist record of that id.
QList<Channel> uniqueChannels(const QList<Channel> &featured, const QList<Channel> &channels);

// Case-insensitive containment that does not depend on how the text is encoded
// in Unicode: both sides are compared in composed form (NFC) with their case
// folded, so a Malayalam name typed in one form finds a playlist written in
// the other.
class TextMatcher {
public:
    explicit TextMatcher(QStringView query);
    bool isEmpty() const { return m_query.isEmpty(); }
    bool foundIn(QStringView text) const;

private:
    QString m_query;        // composed form
    bool m_queryIsAscii = true;
};

// The result of one query: the matching channels grouped by their exact
// category text, groups in order of their first match, channels in order.
struct SearchResult {
    int matchCount = 0;
    QList<ChannelGroup> groups;
};

// Selects the channels whose name, or else category, contains the query and
// groups them. One pass over the channels; an empty query selects nothing.
SearchResult searchChannels(const QList<Channel> &channels, QStringView query);

// "1 channel found", "12 channels found".
QString countLine(int matchCount);

// A group's heading: its category, or "Others" for the empty category.
QString groupHeading(QStringView category);

} // namespace telvora::search
