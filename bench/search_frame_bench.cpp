// Frame time of the search page's rebuild: with 16,000 (and 100,000) playlist
// channels loaded from 127.0.0.1, type a key that changes a query matching
// every channel and time each keystroke from the key to the next frame on
// screen. Run under Xvfb: search_frame_bench [ENTRIES] [KEYSTROKES]

#include "pages_fixture.h"
#include "playlist_generator.h"

#include "find_item.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QtTest>
#include <algorithm>
#include <cstdio>

namespace {

double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// Wall time from start() to the frame, and the CPU time the GUI thread spent
// meanwhile: the rebuild's own work, which the machine's load does not inflate.
struct Samples {
    std::vector<double> wall;
    std::vector<double> guiCpu;
};

struct Stopwatch {
    QElapsedTimer wall;
    double cpuStart = 0;
    void start()
    {
        cpuStart = threadCpuMs();
        wall.start();
    }
    void lap(Samples &into) const
    {
        into.wall.push_back(wall.nsecsElapsed() / 1e6);
        into.guiCpu.push_back(threadCpuMs() - cpuStart);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const int entries = argc > 1 ? atoi(argv[1]) : 16000;
    const int keystrokes = argc > 2 ? atoi(argv[2]) : 40;

    PagesFixture fixture;
    fixture.window()->resize(1280, 800);
    if (!fixture.show() || !fixture.load(bench::generatePlaylist(entries)))
        return 1;
    fixture.openSearch();
    QQuickWindow *window = fixture.window();
    const auto type = [&](Qt::Key key, const QString &text) {
        QTest::sendKeyEvent(QTest::Click, window, key, text, Qt::NoModifier);
    };
    for (QChar c : QStringLiteral("chan"))
        type(Qt::Key(c.toUpper().unicode()), QString(c));
    QSignalSpy frames(window, &QQuickWindow::frameSwapped);
    frames.wait(1000);

    // "chan" and "chann" both match every playlist channel ("Channel N").
    Samples times;
    Stopwatch clock;
    for (int i = 0; i < keystrokes; ++i) {
        frames.clear();
        clock.start();
        if (i % 2 == 0)
            type(Qt::Key_N, QStringLiteral("n"));
        else
            type(Qt::Key_Backspace, QString());
        if (!frames.wait(5000))
            return 2;
        clock.lap(times);
    }
    // A query that alternates between every channel and a tenth of them
    // ("channel " and "channel 1"): the rows on screen change at each key.
    for (int i = 0; i < 5; ++i)
        type(Qt::Key_Backspace, QString());
    for (QChar c : QStringLiteral("channel "))
        type(Qt::Key(c.toUpper().unicode()), QString(c));
    frames.wait(1000);
    Samples narrowing;
    for (int i = 0; i < keystrokes; ++i) {
        frames.clear();
        clock.start();
        if (i % 2 == 0)
            type(Qt::Key_1, QStringLiteral("1"));
        else
            type(Qt::Key_Backspace, QString());
        if (!frames.wait(5000))
            return 2;
        clock.lap(narrowing);
    }

    // For comparison: a frame of the same page with nothing rebuilt.
    Samples repaints;
    for (int i = 0; i < keystrokes; ++i) {
        frames.clear();
        clock.start();
        window->update();
        if (!frames.wait(5000))
            return 2;
        clock.lap(repaints);
    }
    // The first key after the search opens: the catalogue is prepared for
    // searching before (or at) that key, so this frame carries its share.
    Samples firstKeys;
    for (int i = 0; i < std::max(4, keystrokes / 4); ++i) {
        fixture.navigator()->pop();
        if (!fixture.waitUntilSettled())
            return 2;
        fixture.openSearch();
        if (!fixture.waitUntilSettled())
            return 2;
        frames.wait(200);
        frames.clear();
        clock.start();
        type(Qt::Key_C, QStringLiteral("c"));
        if (!frames.wait(5000))
            return 2;
        clock.lap(firstKeys);
    }

    const auto report = [&](const char *what, Samples &samples) {
        for (auto [t, unit] : {std::pair{&samples.wall, "wall"}, std::pair{&samples.guiCpu, "GUI thread CPU"}}) {
            std::sort(t->begin(), t->end());
            std::printf("%d channels, %s, %s: median %.1f ms, p90 %.1f ms, max %.1f ms\n", entries, what, unit,
                        (*t)[t->size() / 2], (*t)[t->size() * 9 / 10], t->back());
        }
    };
    report("key to next frame, query matching all before and after", times);
    report("key to next frame, all and a tenth in turn", narrowing);
    report("repaint without rebuild", repaints);
    report("first key after the search opens", firstKeys);
    std::printf("load average %.1f\n", [] { double l[1]{}; return getloadavg(l, 1) == 1 ? l[0] : -1.0; }());
    return 0;
}
