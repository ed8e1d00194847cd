#pragma once

#include <QColor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QQuickWindow>
#include <QTest>

// Material's ink (the press highlight and the ripple) as a window draws it.
// The ripple grows on the wall clock, not on the animation clock, so these
// helpers watch frames as they come rather than at set times.
namespace ink {

inline int grey(const QImage &frame, QPoint at)
{
    return qGray(frame.pixel(at));
}

// Presses at `press` and watches the frames while the ripple grows: true when
// a frame shows `near` (close to the press) lit well above `far` (on the same
// plain surface, further away) while the press is held, as a wave spreading
// from the press point draws it and a flat highlight never does. A busy machine
// may draw no frame while the wave is halfway, so the press is tried a few
// times. Each press is released at `releaseAt` (off the item, for an item
// whose click would take the page away), and the pointer then rests on the
// press point again.
inline bool rippleSpreadsFrom(QQuickWindow *window, QPoint press, QPoint near, QPoint far, QPoint releaseAt)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        QTest::mousePress(window, Qt::LeftButton, {}, press);
        bool spread = false;
        QElapsedTimer watching;
        watching.start();
        while (!spread && watching.elapsed() < 1500) {
            QCoreApplication::processEvents(); // the wave enters on a timer
            const QImage frame = window->grabWindow();
            spread = grey(frame, near) > grey(frame, far) + 8;
        }
        QTest::mouseRelease(window, Qt::LeftButton, {}, releaseAt);
        QTest::mouseMove(window, press);
        if (spread)
            return true;
        QTest::qWait(500); // the wave fades before the next try
    }
    return false;
}

} // namespace ink
