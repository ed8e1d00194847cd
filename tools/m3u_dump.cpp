// m3u-dump: prints the channels the application's parser takes from a playlist
// file, one JSON object per line, in playlist order.
//
//   m3u-dump PLAYLIST
//
// The file's bytes are read as UTF-8. Keys: id, name, logoUrl, streamUrl,
// category, and fallbackUrl/bannerUrl only when the channel has them. Exit
// status 2 when the file cannot be read.

#include "catalogue/services/m3u_parser.h"

#include <QFile>
#include <QString>
#include <cstdio>
#include <nlohmann/json.hpp>

namespace {

std::string utf8(QStringView text)
{
    return text.toUtf8().toStdString();
}

std::string jsonLine(const telvora::Channel &channel)
{
    nlohmann::ordered_json object;
    object["id"] = utf8(channel.id());
    object["name"] = utf8(channel.name());
    object["logoUrl"] = utf8(channel.logoUrl());
    object["streamUrl"] = utf8(channel.streamUrl());
    if (channel.fallbackUrl())
        object["fallbackUrl"] = utf8(*channel.fallbackUrl());
    object["category"] = utf8(channel.category());
    if (channel.bannerUrl())
        object["bannerUrl"] = utf8(*channel.bannerUrl());
    return object.dump() + '\n';
}

} // namespace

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
    QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        std::fprintf(stderr, "m3u-dump: cannot read %s: %s\n", argv[1], qPrintable(file.errorString()));
        return 2;
    }
    const QString text = QString::fromUtf8(bytes);
    bytes = QByteArray(); // parsing needs only the text
    for (const telvora::Channel &channel : telvora::m3u::parseM3u(text)) {
        const std::string line = jsonLine(channel);
        std::fwrite(line.data(), 1, line.size(), stdout);
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
