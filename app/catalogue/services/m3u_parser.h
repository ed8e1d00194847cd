#pragma once

#include "catalogue/models/channel_model.h"
#include "catalogue/models/m3u_attributes.h"

#include <QList>
#include <QStringView>

namespace telvora::m3u {

// The channels of a playlist text, in file order. An entry is an "#EXTINF:"
// line (after trimming) whose display name does not contain "janam" in any
// case, followed by its option lines, if any ("#EXTVLCOPT:", "#KODIPROP:",
// "#EXTHTTP:"), and then by a line that is neither blank nor a directive
// ("#..."): that line is the stream address, without a "|..." suffix of
// request headers (an address empty without it drops the entry). The option
// lines, the entry's http-* attributes and the suffix give the channel's
// stream options (m3u_options.h). Everything else is passed over. Lines end at LF, CRLF or a lone CR. One pass over the text; never fails.
// The channels share the content's characters instead of copying them, so the
// content must own its characters (not come from QString::fromRawData).
QList<Channel> parseM3u(const QString &content);

// Every name="value" attribute of an entry line, matched left to right without
// overlaps as the pattern ([a-zA-Z0-9-]+)="([^"]*)" would match them. The
// display name after the comma is part of the line and is searched as well.
void collectAttributes(QStringView line, M3uAttributes &attributes);

// The trimmed text after the line's last comma, or "Unknown Channel" when the
// line has no comma.
QStringView displayName(QStringView line);

} // namespace telvora::m3u
