// m3u-dump: prints the channels the application's parser takes from a playlist
// file, one JSON object per line, in playlist order.
//
//   m3u-dump PLAYLIST
//
// The file's bytes are read as UTF-8. Keys: id, name, logoUrl, streamUrl,
// category, and only when the channel has them: fallbackUrl, bannerUrl,
// requestHeaders (an object of header names and values) and drm (the DRM
// system the entry names, possibly empty). Exit
// status 2 when the file cannot be read, 1 when the output cannot be written.

#include "json_line_writer.h"
#include "catalogue/services/m3u_parser.h"

#include <QFile>
#include <QString>
#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: m3u-dump PLAYLIST\n");
        return 2;
    }
    const QString path = QString::fromLocal8Bit(argv[1]);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "m3u-dump: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 2;
    }
    // A regular file is decoded straight from its mapping: no copy of its bytes
    // is made. Other files (pipes, empty or unmappable ones) are read whole.
    QString text;
    if (uchar *mapped = file.size() > 0 ? file.map(0, file.size()) : nullptr) {
        text = QString::fromUtf8(reinterpret_cast<const char *>(mapped), file.size());
        file.unmap(mapped);
    } else {
        file.unsetError(); // a failed mapping is no read error
        const QByteArray bytes = file.readAll();
        if (file.error() != QFileDevice::NoError) {
            std::fprintf(stderr, "m3u-dump: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
            return 2;
        }
        text = QString::fromUtf8(bytes);
    }

    JsonLineWriter out(stdout);
    for (const telvora::Channel &channel : telvora::m3u::parseM3u(text)) {
        out.beginObject();
        out.field("id", channel.id());
        out.field("name", channel.name());
        out.field("logoUrl", channel.logoUrl());
        out.field("streamUrl", channel.streamUrl());
        if (channel.fallbackUrl())
            out.field("fallbackUrl", *channel.fallbackUrl());
        out.field("category", channel.category());
        if (channel.bannerUrl())
            out.field("bannerUrl", *channel.bannerUrl());
        const telvora::StreamOptions &options = channel.streamOptions();
        if (options.hasHeaders())
            out.field("requestHeaders", options.headers());
        if (options.isProtected())
            out.field("drm", options.protection());
        out.endObject();
    }
    if (!out.finish()) {
        std::fprintf(stderr, "m3u-dump: cannot write the output\n");
        return 1;
    }
    return 0;
}
