#pragma once

#include <QColor>
#include <QImage>
#include <QRect>

// Whether an area of a window grab shows a picture rather than a blank fill:
// the test pattern has many strongly coloured pixels, a blank area has none.
inline double colouredShare(const QImage &grab, const QRect &area)
{
    const QRect inside = area.intersected(grab.rect());
    if (inside.isEmpty())
        return 0.0;
    int coloured = 0;
    int total = 0;
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2) {
            const QColor c = grab.pixelColor(x, y);
            ++total;
            if (c.hsvSaturation() > 100 && c.value() > 60)
                ++coloured;
        }
    }
    return double(coloured) / total;
}
