#pragma once

#include <QElapsedTimer>
#include <QTimer>

// Measures how long the UI thread went without running its event loop: a
// timer that should fire every few milliseconds, and the longest gap between
// two of its firings. A window whose thread waits this long does not redraw
// or answer a key meanwhile.
class UiThreadWatch {
public:
    UiThreadWatch()
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_longestGapMs = qMax(m_longestGapMs, m_sinceLast.restart());
        });
        m_sinceLast.start();
        m_timer.start();
    }

    qint64 longestGapMs() const { return qMax(m_longestGapMs, m_sinceLast.elapsed()); }

private:
    QTimer m_timer;
    QElapsedTimer m_sinceLast;
    qint64 m_longestGapMs = 0;
};
