/*
 * Checks the browsing tabs and the language page against small playlists served by the fixture,
 * which is built anew for each test function. A test typically loads a playlist, shows a tab,
 * waits for its delegates with QTRY and then sends clicks or keys to the window. What these open
 * is mostly read from a spy on the navigator's pushRequested signal, whose first argument is the
 * page and second the property map, so the player page itself is not inspected.
 */
#include "click_item.h"
#include "find_item.h"
#include "pages_fixture.h"

#include "catalogue/providers/app_provider.h"
#include "ui/shell/navigator.h"

#include <QSignalSpy>
#include <QtTest>

using namespace telvora;

namespace {

// The News entries are spread over positions 1, 3 and 5, so grouping is visible in the results: by
// category the order is News One, News Two, News Three, Untitled, Music One, while the language
// page keeps the playlist order with Music One fourth.
QByteArray browsePlaylist()
{
    return playlistOf({
        {"n1", "News One", "News"},
        {"g1", "Untitled", ""},
        {"n2", "News Two", "News"},
        {"m1", "Music One", "Music"},
        {"n3", "News Three", "News"},
    });
}

// Depth first and in child order, which the tests rely on when they index the result. It looks
// inside matches too, includes hidden items, and leaves out the starting item itself.
QList<QQuickItem *> findAll(QQuickItem *in, const QString &objectName)
{
    QList<QQuickItem *> found;
    for (QQuickItem *child : in->childItems()) {
        if (child->objectName() == objectName)
            found << child;
        found << findAll(child, objectName);
    }
    return found;
}

// A null item gives a marker text, so a comparison fails with a readable message instead of a
// crash.
QString textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

} // namespace

// The categories tab, the languages tab and a language's channel list: what
// they show for a catalogue, the channel grid's layout, and which page a card
// or row opens, by pointer and by keyboard.
class BrowsePagesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PagesFixture> fixture;

    void key(Qt::Key key) { QTest::keyClick(fixture->window(), key); }

    // The channel of the last page the navigator was asked to open, which must be `page`.
    static QString openedChannel(const QSignalSpy &spy, Navigator::Page page)
    {
        // Markers in angle brackets take the place of a channel name, so a failed QCOMPARE tells
        // what happened instead.
        if (spy.isEmpty())
            return QStringLiteral("<nothing opened>");
        const QList<QVariant> last = spy.last();
        if (last.at(0).value<Navigator::Page>() != page)
            return QStringLiteral("<opened ") + Navigator::nameOf(last.at(0).value<Navigator::Page>()) + u'>';
        return last.at(1).toMap().value(QStringLiteral("channel")).value<Channel>().name().toString();
    }

    // The names of the channel list the last opened player page was given to
    // move within.
    static QStringList openedLineup(const QSignalSpy &spy)
    {
        // Stays empty when nothing was opened, and also when the page was opened without a lineup.
        QStringList names;
        if (spy.isEmpty())
            return names;
        for (const QVariant &entry : spy.last().at(1).toMap().value(QStringLiteral("lineup")).toList())
            names << entry.value<Channel>().name().toString();
        return names;
    }

private slots:
    void init()
    {
        fixture = std::make_unique<PagesFixture>();
        QVERIFY(fixture->show());
    }
    void cleanup() { fixture.reset(); }

    void categoriesWithoutPlaylistEntries()
    {
        QVERIFY(fixture->load("#EXTM3U\n"));
        // The featured channels are there without any playlist entries, so the empty tab shows
        // that they do not count as categories.
        QVERIFY(!fixture->provider()->featuredChannels().isEmpty());
        QQuickItem *tab = fixture->showTab(QStringLiteral("CategoriesScreen"));
        QVERIFY(tab);
        QQuickItem *none = findItem(tab, QStringLiteral("noCategories"));
        QVERIFY(none && none->isVisible());
        QCOMPARE(textOf(none), QStringLiteral("No categories available"));
        QVERIFY(!findItem(tab, QStringLiteral("categoryList"))->isVisible());
    }

    void categoriesHeadingsAndCounts()
    {
        QVERIFY(fixture->load(browsePlaylist()));
        QQuickItem *tab = fixture->showTab(QStringLiteral("CategoriesScreen"));
        QTRY_COMPARE(findAll(tab, QStringLiteral("categoryHeading")).size(), 3);
        QStringList headings;
        // The count is looked up next to its heading, so each pair comes from the same section.
        for (QQuickItem *heading : findAll(tab, QStringLiteral("categoryHeading")))
            headings << textOf(heading) + u'/' + textOf(findItem(heading->parentItem(), QStringLiteral("categoryCount")));
        // In playlist order; the empty category is "General"; the count is plural even for one.
        QCOMPARE(headings, (QStringList{"News/3 channels", "General/1 channels", "Music/1 channels"}));
    }

    // The tab follows the catalogue: opened before the playlist arrives, it
    // shows the categories once it has, and a later load replaces them.
    void categoriesFollowALoadAfterTheTabOpened()
    {
        QVERIFY(fixture->load("#EXTM3U\n"));
        QQuickItem *tab = fixture->showTab(QStringLiteral("CategoriesScreen"));
        QVERIFY(tab);
        QVERIFY(findItem(tab, QStringLiteral("noCategories"))->isVisible());

        QVERIFY(fixture->load(browsePlaylist()));
        QTRY_COMPARE(findAll(tab, QStringLiteral("categoryHeading")).size(), 3);
        QVERIFY(!findItem(tab, QStringLiteral("noCategories"))->isVisible());
        // Three News cards plus one each for General and Music.
        QCOMPARE(findAll(tab, QStringLiteral("channelCard")).size(), 5);

        QVERIFY(fixture->load(playlistOf({{"x", "Only", "Sport"}})));
        QTRY_COMPARE(findAll(tab, QStringLiteral("categoryHeading")).size(), 1);
        QCOMPARE(textOf(findAll(tab, QStringLiteral("categoryHeading")).at(0)), QStringLiteral("Sport"));
        QCOMPARE(findAll(tab, QStringLiteral("channelCard")).size(), 1);
    }

    void aThreeChannelGridHasTwoRows()
    {
        QVERIFY(fixture->load(browsePlaylist()));
        QQuickItem *tab = fixture->showTab(QStringLiteral("CategoriesScreen"));
        QTRY_VERIFY(findItem(tab, QStringLiteral("categoryGrid")));
        QQuickItem *grid = findItem(tab, QStringLiteral("categoryGrid"));
        const QList<QQuickItem *> cards = findAll(grid, QStringLiteral("channelCard"));
        // Three cards show that the grid found is the one for News.
        QCOMPARE(cards.size(), 3);
        // Two columns with a gap of 10 and cells 1.5 times as wide as high. With 770 available a
        // cell is 380 by 253.3, the third card starts at y 263.3 and the grid is 516.7 high.
        const qreal cellWidth = (grid->parentItem()->width() - 10) / 2;
        const qreal cellHeight = cellWidth / 1.5;
        const QList<QRectF> expected{{0, 0, cellWidth, cellHeight},
                                     {cellWidth + 10, 0, cellWidth, cellHeight},
                                     {0, cellHeight + 10, cellWidth, cellHeight}};
        // A lambda, so that the retry below reads the geometry afresh each time. Rounded to whole
        // pixels and turned into text, the rects compare without fractions and show readably on
        // failure.
        const auto layout = [&] {
            QStringList rects;
            for (QQuickItem *card : cards)
                rects << QStringLiteral("%1,%2 %3x%4").arg(qRound(card->x())).arg(qRound(card->y()))
                             .arg(qRound(card->width())).arg(qRound(card->height()));
            return rects;
        };
        QStringList expectedRects;
        for (const QRectF &r : expected)
            expectedRects << QStringLiteral("%1,%2 %3x%4").arg(qRound(r.x())).arg(qRound(r.y()))
                                 .arg(qRound(r.width())).arg(qRound(r.height()));
        // The grid places its cards when it is next polished.
        QTRY_COMPARE(layout(), expectedRects);
        // The grid does not scroll on its own: it is as tall as its two rows.
        QVERIFY(qAbs(grid->height() - (2 * cellHeight + 10)) < 0.5);
    }

    void categoryCardsOpenTheStandardPlayer_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("tap") << false;
        QTest::newRow("keyboard") << true;
    }
    void categoryCardsOpenTheStandardPlayer()
    {
        QFETCH(bool, byKeyboard);
        QVERIFY(fixture->load(browsePlaylist()));
        // The spy records the request itself, so the checks need not wait for the player page to
        // appear.
        QSignalSpy opened(fixture->navigator(), &Navigator::pushRequested);
        QQuickItem *tab = fixture->showTab(QStringLiteral("CategoriesScreen"));
        QTRY_COMPARE(findAll(tab, QStringLiteral("channelCard")).size(), 5);
        // Both ways end on News Three. The keyboard route uses the four arrow keys on the way,
        // with Down and Up crossing into the next category and back.
        if (byKeyboard) {
            tab->forceActiveFocus();
            key(Qt::Key_Tab);   // News One
            key(Qt::Key_Right); // News Two
            key(Qt::Key_Down);  // two on: Untitled, the first card of the next category
            key(Qt::Key_Up);    // back to News Two
            key(Qt::Key_Left);  // News One
            key(Qt::Key_Down);  // News Three, below it
            key(Qt::Key_Return);
        } else {
            // Cards come category by category, so index 2 is the third News card, not the third
            // playlist entry.
            clickCentre(findAll(tab, QStringLiteral("channelCard")).at(2));
        }
        // Exactly one request: moving between cards must not open anything.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(openedChannel(opened, Navigator::Page::StandardPlayer), QStringLiteral("News Three"));
        // The lineup holds the card's own category; Untitled and Music One are left out.
        QCOMPARE(openedLineup(opened), QStringList({QStringLiteral("News One"), QStringLiteral("News Two"), QStringLiteral("News Three")}));
    }

    void languagesRows()
    {
        QVERIFY(fixture->load(browsePlaylist()));
        QQuickItem *tab = fixture->showTab(QStringLiteral("LanguagesScreen"));
        QCOMPARE(textOf(findItem(tab, QStringLiteral("languagesHeading"))), QStringLiteral("Available Languages"));
        QTRY_COMPARE(findAll(tab, QStringLiteral("languageName")).size(), 4);
        QStringList rows;
        for (QQuickItem *name : findAll(tab, QStringLiteral("languageName")))
            rows << textOf(name) + u'/' + textOf(findItem(name->parentItem(), QStringLiteral("languageSecondLine")));
        // Five playlist channels; the ten featured ones do not count.
        QCOMPARE(rows, (QStringList{"Malayalam/5 Channels Live", "Tamil/Coming Soon", "Hindi/Coming Soon",
                                    "Kannada/Coming Soon"}));
    }

    void comingSoonRowsDoNotReact()
    {
        QVERIFY(fixture->load(browsePlaylist()));
        QSignalSpy opened(fixture->navigator(), &Navigator::pushRequested);
        QQuickItem *tab = fixture->showTab(QStringLiteral("LanguagesScreen"));
        QTRY_COMPARE(findAll(tab, QStringLiteral("languageName")).size(), 4);
        const QList<QQuickItem *> names = findAll(tab, QStringLiteral("languageName"));
        // Row 0 is Malayalam, the one language with channels, so the loop starts at 1.
        for (int i = 1; i < 4; ++i) {
            clickCentre(names[i]);
            QVERIFY(!names[i]->parentItem()->parentItem()->parentItem()->hasActiveFocus());
        }
        QCOMPARE(opened.size(), 0);
        // Nor can the keyboard reach them: after Malayalam, Tab leaves the list.
        tab->forceActiveFocus();
        key(Qt::Key_Tab);
        // Down has nowhere to go and Malayalam stays current; had it moved to Tamil, Return would
        // open nothing and the count would stay 0.
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.last().at(0).value<Navigator::Page>(), Navigator::Page::LanguageDetail);
    }

    void languageDetailListsEveryPlaylistChannel()
    {
        QVERIFY(fixture->load(browsePlaylist()));
        QQuickItem *tab = fixture->showTab(QStringLiteral("LanguagesScreen"));
        QTRY_COMPARE(findAll(tab, QStringLiteral("languageName")).size(), 4);
        clickCentre(findAll(tab, QStringLiteral("languageName")).at(0));
        QVERIFY(fixture->waitUntilSettled());
        QQuickItem *detail = fixture->currentPage();
        QCOMPARE(detail->objectName(), QStringLiteral("languageDetailScreen"));
        QCOMPARE(textOf(findItem(detail, QStringLiteral("topBarTitle"))), QStringLiteral("Malayalam Channels"));
        QQuickItem *grid = findItem(detail, QStringLiteral("channelGrid"));
        QCOMPARE(grid->property("count").toInt(), 5);

        // A load while the page is open rebuilds it from the new channels.
        QVERIFY(fixture->load(playlistOf({{"x", "Only", "News"}})));
        // The same grid item is still in place; its count is read without a retry, so it must be
        // up to date as soon as load() returns.
        QCOMPARE(grid->property("count").toInt(), 1);

        key(Qt::Key_Escape);
        QVERIFY(fixture->waitUntilSettled());
        // Compares the pointers: Escape must uncover the same home page, not a new one.
        QCOMPARE(fixture->currentPage(), fixture->home());
    }

    void languageDetailOpensTheStandardPlayerFromTheKeyboard()
    {
        QVERIFY(fixture->load(browsePlaylist()));
        QSignalSpy opened(fixture->navigator(), &Navigator::pushRequested);
        QQuickItem *tab = fixture->showTab(QStringLiteral("LanguagesScreen"));
        QTRY_COMPARE(findAll(tab, QStringLiteral("languageName")).size(), 4);
        tab->forceActiveFocus();
        key(Qt::Key_Tab);
        key(Qt::Key_Return);
        // Without the wait, the keys below could arrive before the new page has settled.
        QVERIFY(fixture->waitUntilSettled());
        QCOMPARE(fixture->currentPage()->objectName(), QStringLiteral("languageDetailScreen"));
        // The first card has the focus; down goes to the third, right to the fourth.
        key(Qt::Key_Down);
        key(Qt::Key_Right);
        key(Qt::Key_Return);
        // One request for the language page and one for the player.
        QCOMPARE(opened.size(), 2);
        QCOMPARE(openedChannel(opened, Navigator::Page::StandardPlayer), QStringLiteral("Music One"));
        // Here the lineup is the whole list and not one category. Index 3 is the position reached
        // above: from 0 down to 2, then right to 3.
        QCOMPARE(openedLineup(opened).size(), 5);
        QCOMPARE(openedLineup(opened).at(3), QStringLiteral("Music One"));
    }
};

QTEST_MAIN(BrowsePagesTest)
#include "tst_pages_browse.moc"
