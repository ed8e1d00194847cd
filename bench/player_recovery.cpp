// How fast each player page comes back from a live origin that drops
// (bench/run_all, docs/reliability.md):
//   player_recovery [QTest options: engine, standard, a row such as "engine:5 s cut, run 1"]
// For each page and each cut (5, 15 and 30 seconds, three times each), plays
// a channel of the tests' live origin, cuts the origin, and measures the time
// from the cut to the page's indicator, from the picture's last change (grabs
// every 100 ms; the players show what they had buffered first) to the
// indicator, and from the origin's return to the picture moving again (two
// window grabs 400 ms apart that differ); then
// prints the minimum, median and maximum of each as a table. The window is
// 640x480 and audio goes nowhere.

#include "recovery_journey.h"

#include <QtTest>
#include <algorithm>
#include <cstdio>

using namespace recovery;

namespace {

struct Sample {
    QString page;
    int cutSeconds;
    qint64 noticedMs;
    qint64 stoppedToIndicatorMs;
    qint64 movingMs;
};

QString spread(std::vector<qint64> values)
{
    if (values.empty())
        return QStringLiteral("-");
    std::sort(values.begin(), values.end());
    return QStringLiteral("%1 / %2 / %3").arg(values.front()).arg(values[values.size() / 2]).arg(values.back());
}

} // namespace

class PlayerRecoveryBench : public QObject {
    Q_OBJECT

    std::vector<Sample> samples;

    template<typename Kind>
    void measure(const QString &page)
    {
        QFETCH(int, cutSeconds);
        LiveOrigin origin;
        typename Kind::Fixture fixture;
        QVERIFY(fixture.show());
        typename RecoveryJourney<Kind>::Figures figures;
        RecoveryJourney<Kind>(fixture).shortCutRecovers(origin, std::chrono::seconds(cutSeconds), &figures);
        if (!QTest::currentTestFailed())
            samples.push_back({page, cutSeconds, figures.noticedMs, figures.stoppedToIndicatorMs, figures.movingMs});
    }

    static void cuts()
    {
        QTest::addColumn<int>("cutSeconds");
        for (const int seconds : {5, 15, 30}) {
            for (int run = 1; run <= 3; ++run)
                QTest::addRow("%d s cut, run %d", seconds, run) << seconds;
        }
    }

private slots:
    void initTestCase() { QVERIFY2(LiveOrigin::error().isEmpty(), qPrintable(LiveOrigin::error())); }

    void engine_data() { cuts(); }
    void engine() { measure<EnginePageKind>(QStringLiteral("engine")); }
    void standard_data() { cuts(); }
    void standard() { measure<StandardPageKind>(QStringLiteral("standard")); }

    // The figures as a table for docs/reliability.md.
    void cleanupTestCase()
    {
        std::printf("| page | cut | cut to indicator, ms (min / median / max) | picture's last change to indicator, ms | origin back to moving picture, ms |\n"
                    "|---|---|---|---|---|\n");
        for (const QString page : {QStringLiteral("engine"), QStringLiteral("standard")}) {
            for (const int cut : {5, 15, 30}) {
                std::vector<qint64> noticed, stopped, moving;
                for (const Sample &sample : samples) {
                    if (sample.page == page && sample.cutSeconds == cut) {
                        noticed.push_back(sample.noticedMs);
                        stopped.push_back(sample.stoppedToIndicatorMs);
                        moving.push_back(sample.movingMs);
                    }
                }
                if (!noticed.empty())
                    std::printf("| %s | %d s | %s | %s | %s |\n", qPrintable(page), cut, qPrintable(spread(noticed)),
                                qPrintable(spread(stopped)), qPrintable(spread(moving)));
            }
        }
        std::fflush(stdout);
    }
};

QTEST_MAIN(PlayerRecoveryBench)
#include "player_recovery.moc"
