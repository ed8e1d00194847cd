#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <utility>

namespace telvora::imagecache {

// The widest and tallest picture a logo may be. A picture's size is read from
// its header before anything is decoded, and a larger one is refused: a few
// kilobytes of compressed pixels can otherwise ask for hundreds of megabytes.
inline constexpr int maxLogoSide = 4096;
// The most memory Qt's decoders may allocate for one picture, in MiB: a
// picture of the largest size at 32 bits a pixel.
inline constexpr int imageAllocationLimitMiB = maxLogoSide * maxLogoSide * 4 / (1024 * 1024);

// Sets Qt's allocation limit for decoding pictures (process-wide, for every
// QImageReader, QML's Image included) to imageAllocationLimitMiB instead of
// relying on Qt's default; calling it again does nothing. decodeImage calls it,
// so the logo cache's decodes are bounded wherever it runs; the application
// root calls it before its QML engine exists, for the decodes QML makes itself.
void limitImageAllocations();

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
// when it has no alpha). Formats that can decode at a smaller size (JPEG)
// decode straight to the size fitted inside `requested`; the others decode at
// their own size. A null image, with the reason in `error` when given, when
// the bytes are not a readable picture, when the header does not tell the
// picture's size, or when either side is larger than maxLogoSide.
QImage decodeImage(const QByteArray &bytes, QSize requested = {}, QString *error = nullptr);

// `image` fitted inside `requested` (see fittedSize), smoothly scaled.
QImage scaledToFit(const QImage &image, QSize requested);

// A picture decoded once and fitted to each size asked for.
struct DecodedLogo {
    // As decoded: at its own size, or, where the format decodes scaled, at
    // the smallest size that holds every size asked for. Null when the bytes
    // were refused; `error` then says why.
    QImage image;
    QString error;
    QList<std::pair<QSize, QImage>> fitted; // by normalized requested size

    // The picture for a request: fitted in advance, or scaled now (from the
    // picture as decoded, so never larger than it).
    QImage fittedTo(QSize requested) const;
};

DecodedLogo decodeLogo(const QByteArray &bytes, const QList<QSize> &requestedSizes);

} // namespace telvora::imagecache
