#pragma once
// An image as the bytes of a PNG file, for logos served by the test HTTP
// server. Header only: the tests and benches that use it link Qt Gui.

#include <QBuffer>
#include <QByteArray>
#include <QImage>

inline QByteArray pngBytes(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
