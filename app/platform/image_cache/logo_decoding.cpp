#include "platform/image_cache/logo_decoding.h"

#include <QBuffer>
#include <QImageIOHandler>
#include <QImageReader>
#include <algorithm>
#include <limits>

namespace telvora::imagecache {

namespace {

// The one request that holds every request in `requests`: on each side the
// largest bound, or no bound when any of them sets none there.
QSize requestHoldingAll(const QList<QSize> &requests)
{
    if (requests.isEmpty())
        return {};
    QSize all(0, 0);
    bool widthBounded = true;
    bool heightBounded = true;
    for (const QSize &requested : requests) {
        const QSize wanted = normalizedRequest(requested);
        widthBounded = widthBounded && wanted.width() > 0;
        heightBounded = heightBounded && wanted.height() > 0;
        all = all.expandedTo(wanted);
    }
    return {widthBounded ? all.width() : 0, heightBounded ? all.height() : 0};
}

QString sizeText(QSize size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

} // namespace

void limitImageAllocations()
{
    static const bool limited = [] {
        QImageReader::setAllocationLimit(imageAllocationLimitMiB);
        return true;
    }();
    Q_UNUSED(limited);
}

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

QImage decodeImage(const QByteArray &bytes, QSize requested, QString *error)
{
    limitImageAllocations();
    const auto refuse = [error](const QString &reason) {
        if (error)
            *error = reason;
        return QImage();
    };
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);

    // The size from the header, before a pixel is decoded. Every format this
    // Qt reads tells it; a picture that does not is not decoded at all.
    const QSize natural = reader.size();
    if (!natural.isValid()) {
        return refuse(reader.canRead() ? QStringLiteral("the picture does not say its size")
                                       : QStringLiteral("the response is not a picture"));
    }
    if (natural.width() > maxLogoSide || natural.height() > maxLogoSide) {
        return refuse(QStringLiteral("the picture is %1, larger than %2")
                          .arg(sizeText(natural), sizeText(QSize(maxLogoSide, maxLogoSide))));
    }

    // Decoded straight to the fitted size where the decoder can (a JPEG
    // decodes at a fraction of its size for a fraction of the work). The
    // scaled size is in the stored orientation, before any rotation.
    if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
        const bool turned = reader.transformation() & QImageIOHandler::TransformationRotate90;
        const QSize shown = turned ? natural.transposed() : natural;
        const QSize fitted = fittedSize(shown, normalizedRequest(requested));
        if (fitted != shown)
            reader.setScaledSize(turned ? fitted.transposed() : fitted);
    }

    QImage image;
    if (!reader.read(&image))
        return refuse(QStringLiteral("the picture cannot be decoded: %1").arg(reader.errorString()));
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
    logo.image = decodeImage(bytes, requestHoldingAll(requestedSizes), &logo.error);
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
