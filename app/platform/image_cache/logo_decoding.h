#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <utility>

namespace telvora::imagecache {

// A requested size in one form: sides that are not positive become 0, so
// every "no bound" (invalid, -1, 0) is the same request.
QSize normalizedRequest(QSize requested);

// The size a picture of size `natural` takes when it is fitted inside
// `requested`, keeping its aspect and never enlarged (the view scales up, more
// pixels would only cost memory). A requested side that is not positive sets
// no bound; with neither side positive the natural size is kept.
QSize fittedSize(QSize natural, QSize requested);

// The picture in `bytes`, in whatever format this Qt can read (by content, not
// by name), with its orientation applied, as premultiplied ARGB32 (or RGB32
// when it has no alpha); a null image when the bytes are not a readable picture.
QImage decodeImage(const QByteArray &bytes);

// `image` fitted inside `requested` (see fittedSize), smoothly scaled.
QImage scaledToFit(const QImage &image, QSize requested);

// A picture decoded once and fitted to each size asked for.
struct DecodedLogo {
    QImage image; // as decoded; null when the bytes were no picture
    QList<std::pair<QSize, QImage>> fitted; // by normalized requested size

    // The picture for a request: fitted in advance, or scaled now.
    QImage fittedTo(QSize requested) const;
};

DecodedLogo decodeLogo(const QByteArray &bytes, const QList<QSize> &requestedSizes);

} // namespace telvora::imagecache
