#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <utility>

namespace telvora {

// What a playlist entry asks of the requests for its stream: a few request
// headers its server wants (some servers answer 403 without their Referer or
// User-Agent), and whether the stream is DRM-protected. Only the stream's own
// requests carry them; logos and the catalogue's downloads never do.
//
// The headers are a stranger's text sent onto the wire as given, so only
// three names are taken (User-Agent, Referer, Origin), each at most once, and
// a value is refused when it holds a control character (CR and LF would start
// a header of their own) or is longer than maxValueLength.
class StreamOptions {
public:
    using Header = std::pair<QString, QString>; // name as spelled in allowedHeaderNames(), value

    static constexpr qsizetype maxValueLength = 1024;

    // User-Agent, Referer, Origin: the names a playlist may set.
    static const QStringList &allowedHeaderNames();

    // Sets the header when its name is allowed (in any case) and its value is
    // acceptable and not empty; a name set again keeps the later value.
    // False when the header was not taken.
    bool setHeader(QStringView name, QStringView value);
    // Marks the stream as protected by the DRM system named (may be empty
    // when the entry names a key but no system).
    void setProtection(QStringView system);

    // The headers in the order of allowedHeaderNames().
    QList<Header> headers() const;
    // Their names only: what the console may show.
    QStringList headerNames() const;
    bool hasHeaders() const { return !m_userAgent.isEmpty() || !m_referer.isEmpty() || !m_origin.isEmpty(); }

    bool isProtected() const { return m_protected; }
    // The DRM system the entry named; empty when it named none.
    const QString &protection() const { return m_protection; }

    bool isEmpty() const { return !hasHeaders() && !m_protected; }

    // True when the value may be sent as a header value.
    static bool isAcceptableValue(QStringView value);

private:
    QString m_userAgent;
    QString m_referer;
    QString m_origin;
    QString m_protection;
    bool m_protected = false;
};

} // namespace telvora
