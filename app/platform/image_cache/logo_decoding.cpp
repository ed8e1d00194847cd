#include "platform/image_cache/logo_decoding.h"

#include <QBuffer>
#include <QImageReader>
#include <algorithm>
#include <limits>

namespace telvora::imagecache {

QSize normalizedRequest(QSize requested)
{
    return {std::max(requested.width(), 0), std::max(requested.height(), 0)};
}

QSize fittedSize(QSize natural, QSize requested)
{
    if (natural.isEmpty())
        return natural;
    constexpr int unbounded = std::numeric_limits<int>::max();
    const QSize bound(requested.width() > 0 ? requested.width() : unbounded,
                      requested.height() > 0 ? requested.height() : unbounded);
    if (natural.width() <= bound.width() && natural.height() <= bound.height())
        return natural;
    return natural.scaled(bound, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage decodeImage(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image))
        return {};
    // The formats that scale fast and that the scene graph uploads as they are
    // (it would convert any other); smooth scaling of straight-alpha ARGB32
    // is some ten times slower.
    image.convertTo(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

QImage scaledToFit(const QImage &image, QSize requested)
{
    const QSize size = fittedSize(image.size(), requested);
    if (size == image.size())
        return image;
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

QImage DecodedLogo::fittedTo(QSize requested) const
{
    const QSize wanted = normalizedRequest(requested);
    const auto found = std::find_if(fitted.cbegin(), fitted.cend(),
                                    [wanted](const auto &entry) { return entry.first == wanted; });
    return found != fitted.cend() ? found->second : scaledToFit(image, wanted);
}

DecodedLogo decodeLogo(const QByteArray &bytes, const QList<QSize> &requestedSizes)
{
    DecodedLogo logo;
    logo.image = decodeImage(bytes);
    if (logo.image.isNull())
        return logo;
    for (const QSize &requested : requestedSizes) {
        const QSize wanted = normalizedRequest(requested);
        if (std::none_of(logo.fitted.cbegin(), logo.fitted.cend(),
                         [wanted](const auto &entry) { return entry.first == wanted; }))
            logo.fitted.append({wanted, scaledToFit(logo.image, wanted)});
    }
    return logo;
}

} // namespace telvora::imagecache
