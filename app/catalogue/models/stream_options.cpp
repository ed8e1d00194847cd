/*
 * Filters and stores the request headers and DRM mark of one stream. Setters match names and check
 * values before storing, so the getters simply list whichever fields are non-empty.
 */
#include "catalogue/models/stream_options.h"

namespace telvora {

const QStringList &StreamOptions::allowedHeaderNames()
{
    static const QStringList names = {QStringLiteral("User-Agent"), QStringLiteral("Referer"), QStringLiteral("Origin")};
    return names;
}

bool StreamOptions::isAcceptableValue(QStringView value)
{
    // A value of 1024 UTF-16 units passes and one of 1025 does not; the loop below also refuses
    // tabs.
    if (value.isEmpty() || value.size() > maxValueLength)
        return false;
    for (const QChar c : value) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7f)
            return false;
    }
    return true;
}

bool StreamOptions::setHeader(QStringView name, QStringView value)
{
    QString *slot = nullptr;
    if (name.compare(u"User-Agent", Qt::CaseInsensitive) == 0)
        slot = &m_userAgent;
    else if (name.compare(u"Referer", Qt::CaseInsensitive) == 0)
        slot = &m_referer;
    else if (name.compare(u"Origin", Qt::CaseInsensitive) == 0)
        slot = &m_origin;
    // A refused value leaves an earlier accepted one in place.
    if (!slot || !isAcceptableValue(value))
        return false;
    *slot = value.toString();
    return true;
}

void StreamOptions::setProtection(QStringView system)
{
    // The mark is set even without a system name, and a later empty name keeps the one already
    // stored.
    m_protected = true;
    if (!system.isEmpty())
        m_protection = system.toString();
}

QList<StreamOptions::Header> StreamOptions::headers() const
{
    QList<Header> list;
    // This order must match allowedHeaderNames(), since the loop pairs names and values by index.
    const QString *values[] = {&m_userAgent, &m_referer, &m_origin};
    for (qsizetype i = 0; i < allowedHeaderNames().size(); ++i) {
        if (!values[i]->isEmpty())
            list.append({allowedHeaderNames().at(i), *values[i]});
    }
    return list;
}

QStringList StreamOptions::headerNames() const
{
    QStringList names;
    for (const Header &header : headers())
        names.append(header.first);
    return names;
}

} // namespace telvora
