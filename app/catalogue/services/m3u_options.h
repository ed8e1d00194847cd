#pragma once

#include "catalogue/models/m3u_attributes.h"
#include "catalogue/models/stream_options.h"

#include <QList>
#include <QStringView>

namespace telvora::m3u {

// Whether a trimmed line is one of an entry's option lines: "#EXTVLCOPT:",
// "#KODIPROP:" or "#EXTHTTP:". Between an entry line and its address they are
// the entry's options, not directives that end it.
bool isOptionLine(QStringView line);

// The address of a trimmed address line: the text before a first "|", which
// starts the "|Name=value&Name=value" form of request headers.
QStringView addressOf(QStringView line);

// Whether the entry carries anything readStreamOptions reads, so that plain
// entries cost no more than a look.
bool hasStreamOptions(const M3uAttributes &attributes, QStringView addressLine, qsizetype optionLineCount);

// The request headers and DRM mark of one entry, read from, in this order (a
// later form overrides an earlier one for the same header): the entry line's
// http-user-agent, http-referrer and http-origin attributes; its option lines
// in file order (#EXTVLCOPT:http-user-agent=, http-referrer=, http-origin=;
// #KODIPROP:inputstream.adaptive.stream_headers=Name=value&... percent-encoded,
// and its license_type / license_key, which mark the stream as protected;
// #EXTHTTP: and a JSON object of header names and values); then the address
// line's "|" suffix (Name=value&..., percent-encoded). Values are decoded
// before they are checked; other names and options are ignored.
StreamOptions readStreamOptions(const M3uAttributes &attributes, const QList<QStringView> &optionLines,
                                QStringView addressLine);

} // namespace telvora::m3u
