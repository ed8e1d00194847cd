/*
 * Gathers an entry's request headers and protection mark into one StreamOptions from three places:
 * the entry line's attributes, its option lines and the part of the address line after a bar. The
 * parser uses isOptionLine to collect the option lines, addressOf to cut out the address and
 * hasStreamOptions to skip the reading for plain entries. The views handed in and out point into
 * the caller's text, which must outlive them.
 */
#include "catalogue/services/m3u_options.h"

#include "catalogue/utils/whitespace.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

namespace telvora::m3u {

namespace {

constexpr QStringView vlcOptionTag = u"#EXTVLCOPT:";
constexpr QStringView kodiPropertyTag = u"#KODIPROP:";
constexpr QStringView httpHeadersTag = u"#EXTHTTP:";

// The header that a VLC option or an entry attribute of that name sets.
QStringView headerOfOption(QStringView option)
{
    if (option.compare(u"http-user-agent", Qt::CaseInsensitive) == 0)
        return u"User-Agent";
    if (option.compare(u"http-referrer", Qt::CaseInsensitive) == 0
        || option.compare(u"http-referer", Qt::CaseInsensitive) == 0)
        return u"Referer";
    if (option.compare(u"http-origin", Qt::CaseInsensitive) == 0)
        return u"Origin";
    return {};
}

// name=value split at the first '='; the value is empty without one.
std::pair<QStringView, QStringView> splitAssignment(QStringView text)
{
    // Only the first '=' splits, so a value may hold more of them: Referer=/a?x=1 gives the value
    // /a?x=1.
    const qsizetype equals = text.indexOf(u'=');
    if (equals < 0)
        return {trimWhitespace(text), {}};
    return {trimWhitespace(text.left(equals)), trimWhitespace(text.sliced(equals + 1))};
}

// Name=value&Name=value with percent-encoded values (Kodi's header lists).
void readEncodedHeaders(QStringView list, StreamOptions &options)
{
    // The list is cut at '&' and '=' before anything is decoded, so an encoded separator stays
    // inside its value: Referer=a%26b gives the one value a&b, not two pairs.
    for (const QStringView pair : list.tokenize(u'&')) {
        const auto [name, value] = splitAssignment(pair);
        const QString decodedName = QUrl::fromPercentEncoding(name.toUtf8());
        options.setHeader(decodedName, QUrl::fromPercentEncoding(value.toUtf8()));
    }
}

void readVlcOption(QStringView option, StreamOptions &options)
{
    auto [name, value] = splitAssignment(option);
    // Some playlists quote the value as VLC's command line would.
    if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.sliced(1, value.size() - 2);
    if (const QStringView header = headerOfOption(name); !header.isEmpty())
        options.setHeader(header, value);
}

void readKodiProperty(QStringView property, StreamOptions &options)
{
    const auto [key, value] = splitAssignment(property);
    // inputstream.adaptive.stream_headers, or the key's last part alone.
    const QStringView name = key.sliced(key.lastIndexOf(u'.') + 1);
    // These names are matched case-sensitively, unlike the VLC options. A license_key marks the
    // stream as protected without its value being handed on.
    if (name == u"stream_headers")
        readEncodedHeaders(value, options);
    else if (name == u"license_type")
        options.setProtection(value);
    else if (name == u"license_key")
        options.setProtection({});
}

void readHttpHeaders(QStringView json, StreamOptions &options)
{
    // Text that is not a JSON object, malformed JSON included, gives an empty object here, so the
    // loop runs zero times and no error is raised.
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8());
    const QJsonObject object = document.object();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            options.setHeader(it.key(), it.value().toString());
    }
}

} // namespace

bool isOptionLine(QStringView line)
{
    return line.startsWith(u'#')
        && (line.startsWith(vlcOptionTag) || line.startsWith(kodiPropertyTag) || line.startsWith(httpHeadersTag));
}

QStringView addressOf(QStringView line)
{
    const qsizetype bar = line.indexOf(u'|');
    return bar < 0 ? line : trimWhitespace(line.left(bar));
}

// This must cover each source that readStreamOptions reads: parseM3u calls that function only when
// this gives true, so a source missing here would be silently ignored. It may give true for an
// entry that sets nothing in the end, such as one whose only option line names an unknown VLC
// option.
bool hasStreamOptions(const M3uAttributes &attributes, QStringView addressLine, qsizetype optionLineCount)
{
    if (optionLineCount > 0 || addressLine.contains(u'|'))
        return true;
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (!headerOfOption(attributes.at(i).first).isEmpty())
            return true;
    }
    return false;
}

StreamOptions readStreamOptions(const M3uAttributes &attributes, const QList<QStringView> &optionLines,
                                QStringView addressLine)
{
    StreamOptions options;
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        const auto &[name, value] = attributes.at(i);
        if (const QStringView header = headerOfOption(name); !header.isEmpty())
            options.setHeader(header, value);
    }
    for (const QStringView line : optionLines) {
        if (line.startsWith(vlcOptionTag))
            readVlcOption(line.sliced(vlcOptionTag.size()), options);
        else if (line.startsWith(kodiPropertyTag))
            readKodiProperty(line.sliced(kodiPropertyTag.size()), options);
        else if (line.startsWith(httpHeadersTag))
            readHttpHeaders(line.sliced(httpHeadersTag.size()), options);
    }
    // Only the first bar counts; later ones stay part of the header list.
    if (const qsizetype bar = addressLine.indexOf(u'|'); bar >= 0)
        readEncodedHeaders(addressLine.sliced(bar + 1), options);
    return options;
}

} // namespace telvora::m3u
