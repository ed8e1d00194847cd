#pragma once

#include <QString>
#include <QTemporaryDir>
#include <memory>

// A short HLS stream (test pattern and a tone, 1-second segments) made with
// ffmpeg when first asked for, once per test program, in a temporary folder.
class HlsFixture {
public:
    // The folder holding index.m3u8 and its segments; empty when ffmpeg failed
    // (the reason is in error()).
    static QString directory();
    static QString error();

    // Makes a stream of its own size and length in `folder`; empty on success,
    // else the reason.
    static QString makeStream(const QString &folder, int width, int height, int seconds);

    static constexpr const char *playlistName = "index.m3u8";
    static constexpr int width = 160;
    static constexpr int height = 90;
    static constexpr int seconds = 8;
};
