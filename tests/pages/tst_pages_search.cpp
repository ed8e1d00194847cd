#include "click_item.h"
#include "find_item.h"
#include "ink_probe.h"
#include "pages_fixture.h"

#include "catalogue/providers/app_provider.h"
#include "ui/search/channel_search_delegate.h"
#include "ui/search/search_results_model.h"

#include <QtTest>

using namespace telvora;

namespace {

// Kochi and Shobha in Malayalam script: the vowel signs ൊ and ോ have a composed
// (NFC) and a decomposed (NFD) form.
const char *const kochiNfd = "\xe0\xb4\x95\xe0\xb5\x86\xe0\xb4\xbe\xe0\xb4\x9a\xe0\xb5\x8d\xe0\xb4\x9a\xe0\xb4\xbf";
const char *const kochiNfc = "\xe0\xb4\x95\xe0\xb5\x8a\xe0\xb4\x9a\xe0\xb5\x8d\xe0\xb4\x9a\xe0\xb4\xbf";
const char *const shobhaNfc = "\xe0\xb4\xb6\xe0\xb5\x8b\xe0\xb4\xad";
const char *const shobhaNfd = "\xe0\xb4\xb6\xe0\xb5\x87\xe0\xb4\xbe\xe0\xb4\xad";
const char *const tv = "\xe0\xb4\x9f\xe0\xb4\xbf\xe0\xb4\xb5\xe0\xb4\xbf"; // ടിവി

const QByteArray kochiName = QByteArray(kochiNfd) + ' ' + tv;
const QByteArray shobhaName = QByteArray(shobhaNfc) + ' ' + tv;

QByteArray searchPlaylist()
{
    return playlistOf({
        {"kochu", "Kochu TV", "Kids"},
        {"balarama", "Balarama", "Kids"},
        // The featured list has a channel with this id: only the featured record shows.
        {"manorama_news", "Manorama News Playlist Copy", "News"},
        {"dup", "Dup First", "Misc"},
        {"dup", "Dup Second", "Misc"},
        {"dup2", "Zebra", "Misc"},
        {"dup2", "Dupe Later", "Misc"},
        {"mystery", "Mystery", ""},
        {"xq1", "Xq Blank", ""},
        {"xq2", "Xq Named", "Others"},
        {"alpha", "Alpha", "music"},
        {"beta", "Beta", "Music"},
        {"ml1", kochiName.constData(), "Regional"},
        {"ml2", shobhaName.constData(), "Regional"},
    });
}

} // namespace

// The channel search page in a window: how it opens, what it lists for a query
// over the featured and playlist channels, its buttons and keys, and where a
// tapped result leads.
class SearchPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PagesFixture> fixture;
    QQuickItem *page = nullptr;

    ChannelSearchDelegate *delegate() const { return page->property("delegate").value<ChannelSearchDelegate *>(); }
    QQuickItem *field() const { return findItem(page, QStringLiteral("queryField")); }
    QQuickItem *clearButton() const { return findItem(page, QStringLiteral("clearButton")); }
    bool shows(const char *objectName) const
    {
        QQuickItem *item = findItem(page, QLatin1String(objectName));
        return item && item->isVisible();
    }

    // Types the text into the focused field one character (UTF-16 unit) at a time.
    void type(const QString &text)
    {
        for (QChar c : text) {
            const Qt::Key key = c.unicode() < 0x80 ? Qt::Key(c.toUpper().unicode()) : Qt::Key_unknown;
            QTest::sendKeyEvent(QTest::Click, fixture->window(), key, QString(c), Qt::NoModifier);
        }
    }

    // The body as one line: the count line, then each group as "heading:name,name".
    QString bodySummary() const
    {
        SearchResultsModel *model = delegate()->results();
        QStringList parts;
        QStringList rows;
        const auto flushRows = [&] {
            if (!parts.isEmpty() && !rows.isEmpty())
                parts.last() += u':' + rows.join(u',');
            rows.clear();
        };
        for (int i = 0; i < model->rowCount(); ++i) {
            const QModelIndex index = model->index(i);
            const auto kind = model->data(index, SearchResultsModel::KindRole).value<SearchResultsModel::EntryKind>();
            if (kind == SearchResultsModel::EntryKind::CountLine || kind == SearchResultsModel::EntryKind::Heading) {
                flushRows();
                parts << model->data(index, SearchResultsModel::TextRole).toString();
            } else if (kind == SearchResultsModel::EntryKind::Row) {
                rows << model->channelAt(i).name().toString();
            }
        }
        flushRows();
        return parts.join(u'|');
    }

    // The result rows on screen, top to bottom, once laid out.
    QList<QQuickItem *> rowsOnScreen() const
    {
        QList<QQuickItem *> rows = findItems(findItem(page, QStringLiteral("resultList")), QStringLiteral("resultRow"));
        std::sort(rows.begin(), rows.end(), [](QQuickItem *a, QQuickItem *b) {
            return a->mapToScene(QPointF()).y() < b->mapToScene(QPointF()).y();
        });
        return rows;
    }
    static QRect onScreen(QQuickItem *item) { return item->mapRectToScene(QRectF(0, 0, item->width(), item->height())).toRect(); }

private slots:
    void initTestCase()
    {
        // The ink test takes its frames by grabbing; Material's ink animates on
        // the frames it is drawn in, which with the threaded render loop are
        // frames of the loop's own, not grabs.
        qputenv("QSG_RENDER_LOOP", "basic");
    }

    void init()
    {
        fixture = std::make_unique<PagesFixture>();
        QVERIFY(fixture->show());
        QVERIFY(fixture->load(searchPlaylist()));
        page = fixture->openSearch();
        QVERIFY(page);
    }
    void cleanup() { fixture.reset(); }

    void opensEmptyWithTheFocusInTheField()
    {
        QCOMPARE(delegate()->query(), QString());
        QVERIFY(field()->hasActiveFocus());
        QCOMPARE(field()->property("placeholderText").toString(), QStringLiteral("Search channels..."));
        QVERIFY(shows("emptyQueryView"));
        QVERIFY(!shows("noMatchView"));
        QVERIFY(!clearButton()->isVisible());
        QCOMPARE(delegate()->mode(), ChannelSearchDelegate::Mode::Suggestions);
    }

    void listsMatchesGroupedByCategory_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("body");
        QTest::newRow("lower case") << "kochu" << "1 channel found|Kids:Kochu TV";
        QTest::newRow("upper case") << "KOCHU" << "1 channel found|Kids:Kochu TV";
        QTest::newRow("mixed case") << "kOcHu" << "1 channel found|Kids:Kochu TV";
        QTest::newRow("category only") << "kids" << "2 channels found|Kids:Kochu TV,Balarama";
        QTest::newRow("featured first, playlist copy of its id hidden")
            << "manorama" << "2 channels found|Entertainment:Mazhavil Manorama HD|News:Manorama News";
        QTest::newRow("first of two playlist channels with one id") << "dup" << "1 channel found|Misc:Dup First";
        QTest::newRow("empty category") << "myst" << "1 channel found|Others:Mystery";
        QTest::newRow("empty category and a category named Others")
            << "xq" << "2 channels found|Others:Xq Blank|Others:Xq Named";
        QTest::newRow("categories that differ only in case") << "MUSIC" << "2 channels found|music:Alpha|Music:Beta";
        QTest::newRow("composed query, decomposed playlist")
            << QString::fromUtf8(kochiNfc) << "1 channel found|Regional:" + QString::fromUtf8(kochiName);
        QTest::newRow("decomposed query, composed playlist")
            << QString::fromUtf8(shobhaNfd) << "1 channel found|Regional:" + QString::fromUtf8(shobhaName);
        QTest::newRow("Malayalam word in both")
            << QString::fromUtf8(tv)
            << "2 channels found|Regional:" + QString::fromUtf8(kochiName) + u',' + QString::fromUtf8(shobhaName);
        QTest::newRow("nothing") << "zzz" << "";
    }
    void listsMatchesGroupedByCategory()
    {
        QFETCH(QString, query);
        QFETCH(QString, body);
        type(query);
        QCOMPARE(delegate()->query(), query);
        QCOMPARE(bodySummary(), body);
        QCOMPARE(shows("resultList"), !body.isEmpty());
        QCOMPARE(shows("noMatchView"), body.isEmpty());
        QVERIFY(!shows("emptyQueryView"));
        QVERIFY(clearButton()->isVisible());
    }

    void aChangedQueryReplacesTheRowsOnScreen()
    {
        type(QStringLiteral("kids"));
        QQuickItem *list = findItem(page, QStringLiteral("resultList"));
        QTRY_VERIFY(findItem(list, QStringLiteral("rowName")));
        for (int i = 0; i < 4; ++i)
            QTest::keyClick(fixture->window(), Qt::Key_Backspace);
        type(QStringLiteral("manorama"));
        QCOMPARE(bodySummary(), QStringLiteral("2 channels found|Entertainment:Mazhavil Manorama HD|News:Manorama News"));
        // What is on screen follows: headings and names of the new result, nothing of the old one.
        QTRY_COMPARE(findItem(list, QStringLiteral("countLine"))->property("text").toString(),
                     QStringLiteral("2 channels found"));
        QStringList shown;
        for (QQuickItem *item : list->property("contentItem").value<QQuickItem *>()->childItems()) {
            if (!item->isVisible())
                continue;
            for (const char *name : {"groupHeading", "rowName"}) {
                if (QQuickItem *text = findItem(item, QLatin1String(name)))
                    shown << QStringLiteral("%1@%2").arg(text->property("text").toString()).arg(qRound(item->y()));
            }
        }
        std::sort(shown.begin(), shown.end(), [](const QString &a, const QString &b) {
            return a.section(u'@', 1).toInt() < b.section(u'@', 1).toInt();
        });
        for (QString &entry : shown)
            entry = entry.section(u'@', 0, 0);
        QCOMPARE(shown, (QStringList{"Entertainment", "Mazhavil Manorama HD", "News", "Manorama News"}));
    }

    void showsTheCountLineAndRowsWithTheLiveBadge()
    {
        type(QStringLiteral("kids"));
        auto *list = findItem(page, QStringLiteral("resultList"));
        QVERIFY(list);
        QTRY_VERIFY(findItem(list, QStringLiteral("countLine")));
        QCOMPARE(findItem(list, QStringLiteral("countLine"))->property("text").toString(),
                 QStringLiteral("2 channels found"));
        QCOMPARE(findItem(list, QStringLiteral("groupHeading"))->property("text").toString(), QStringLiteral("Kids"));
        QQuickItem *row = findItem(list, QStringLiteral("resultRow"));
        QVERIFY(row);
        QCOMPARE(findItem(row, QStringLiteral("rowName"))->property("text").toString(), QStringLiteral("Kochu TV"));
        QCOMPARE(findItem(row, QStringLiteral("liveBadge"))->property("text").toString(), QStringLiteral("LIVE"));
        // No logo address: the television icon stands in.
        QVERIFY(findItem(row, QStringLiteral("logoFallback"))->isVisible());
    }

    void clearEmptiesTheQueryAndGivesTheFieldTheFocus()
    {
        type(QStringLiteral("ko"));
        QTest::keyClick(fixture->window(), Qt::Key_Return);
        QCOMPARE(delegate()->mode(), ChannelSearchDelegate::Mode::Results);
        QVERIFY(!field()->hasActiveFocus());
        QCOMPARE(bodySummary(), QStringLiteral("1 channel found|Kids:Kochu TV"));

        clickCentre(clearButton());
        QCOMPARE(delegate()->query(), QString());
        QCOMPARE(field()->property("text").toString(), QString());
        QCOMPARE(delegate()->mode(), ChannelSearchDelegate::Mode::Suggestions);
        QVERIFY(field()->hasActiveFocus());
        QVERIFY(shows("emptyQueryView"));
        QVERIFY(!clearButton()->isVisible());
    }

    void aSpaceIsAQuery()
    {
        type(QStringLiteral(" "));
        QVERIFY(clearButton()->isVisible());
        QVERIFY(!shows("emptyQueryView"));
        QVERIFY(bodySummary().contains(QStringLiteral("Kids:Kochu TV|")));
        QVERIFY(!bodySummary().contains(QStringLiteral("Balarama")));
    }

    // Typed before the load, the body follows the notification; typed after
    // it, the query runs over the loaded catalogue, not over the one that was
    // being prepared when the page opened.
    void followsALoadThatEndsWhileItIsOpen_data()
    {
        QTest::addColumn<bool>("typedBeforeLoad");
        QTest::newRow("typed before the load") << true;
        QTest::newRow("typed after the load") << false;
    }
    void followsALoadThatEndsWhileItIsOpen()
    {
        QFETCH(bool, typedBeforeLoad);
        // A fresh window whose catalogue has not loaded yet.
        fixture.reset();
        fixture = std::make_unique<PagesFixture>();
        QVERIFY(fixture->show());
        page = fixture->openSearch();
        if (typedBeforeLoad) {
            type(QStringLiteral("kochu"));
            QVERIFY(shows("noMatchView"));
        }

        QVERIFY(fixture->load(searchPlaylist()));
        if (!typedBeforeLoad)
            type(QStringLiteral("kochu"));
        QCOMPARE(bodySummary(), QStringLiteral("1 channel found|Kids:Kochu TV"));
        QVERIFY(shows("resultList"));
    }

    void opensFromTheKeyboardOnTheHomePage_data()
    {
        QTest::addColumn<QKeyCombination>("key");
        QTest::newRow("Ctrl+F") << QKeyCombination(Qt::ControlModifier, Qt::Key_F);
        QTest::newRow("slash") << QKeyCombination(Qt::Key_Slash);
    }
    void opensFromTheKeyboardOnTheHomePage()
    {
        QFETCH(QKeyCombination, key);
        QTest::keyClick(fixture->window(), Qt::Key_Escape);
        QVERIFY(fixture->waitUntilSettled());
        QCOMPARE(fixture->currentPage(), fixture->home());

        QTest::keyClick(fixture->window(), key.key(), key.keyboardModifiers());
        QVERIFY(fixture->waitUntilSettled());
        page = fixture->currentPage();
        QCOMPARE(page->objectName(), QStringLiteral("searchScreen"));
        QVERIFY(field()->hasActiveFocus());
        // On the search page the keys are the field's: no second search opens.
        type(QStringLiteral("/"));
        QTest::keyClick(fixture->window(), Qt::Key_F, Qt::ControlModifier);
        QCOMPARE(fixture->depth(), 2);
        QCOMPARE(delegate()->query(), QStringLiteral("/"));
    }

    void escapeAndTheBackButtonCloseTheSearch()
    {
        QTest::keyClick(fixture->window(), Qt::Key_Escape);
        QVERIFY(fixture->waitUntilSettled());
        QCOMPARE(fixture->depth(), 1);

        page = fixture->openSearch();
        clickCentre(findItem(page, QStringLiteral("backButton")));
        QVERIFY(fixture->waitUntilSettled());
        QCOMPARE(fixture->depth(), 1);
        QCOMPARE(fixture->currentPage(), fixture->home());
    }

    // A row takes presses on itself only: a press in the gap below it opens
    // nothing; one on a row's edge opens that row.
    void pressesOnARowAndTheGapBelowIt_data()
    {
        QTest::addColumn<int>("row"); // 0: Kochu TV, 1: Balarama
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("opened"); // empty: the search stays
        QTest::newRow("gap below the first row") << 0 << "gap" << QString();
        QTest::newRow("bottom edge of the first row") << 0 << "bottom" << "Kochu TV";
        QTest::newRow("top edge of the second row") << 1 << "top" << "Balarama";
    }
    void pressesOnARowAndTheGapBelowIt()
    {
        QFETCH(int, row);
        QFETCH(QString, where);
        QFETCH(QString, opened);
        type(QStringLiteral("kids"));
        QTRY_COMPARE(rowsOnScreen().size(), 2);
        const QRect rect = onScreen(rowsOnScreen().at(row));
        QCOMPARE(onScreen(rowsOnScreen().at(1)).top() - onScreen(rowsOnScreen().at(0)).bottom() - 1, 8);
        const int y = where == u"gap" ? rect.bottom() + 4 : where == u"bottom" ? rect.bottom() - 1 : rect.top() + 1;
        QTest::mouseClick(fixture->window(), Qt::LeftButton, {}, QPoint(rect.center().x(), y));
        QVERIFY(fixture->waitUntilSettled());
        if (opened.isEmpty()) {
            QCOMPARE(fixture->currentPage(), page);
        } else {
            QCOMPARE(fixture->currentPage()->objectName(), QStringLiteral("desktopPlayerScreen"));
            QCOMPARE(fixture->currentPage()->property("channel").value<Channel>().name(), opened);
        }
    }

    // A pressed row shows Material's ink as a channel card does: a ripple
    // that spreads from the press point, inside the row's rounded corners and
    // off the gap below it.
    void aPressedRowShowsTheInk()
    {
        type(QStringLiteral("kids"));
        QTRY_COMPARE(rowsOnScreen().size(), 2);
        QQuickWindow *window = fixture->window();
        const QRect row = onScreen(rowsOnScreen().at(0));
        const auto at = [&](int x, int y) { return row.topLeft() + QPoint(x, y); };
        // Plain parts of the row: below the texts, right of the logo, left of the play icon.
        const QPoint press = at(100, 70), near = at(130, 70), far = at(row.width() - 60, 70);
        const QList<QPoint> untouched{at(0, 0), at(row.width() - 1, 0), at(0, row.height() - 1),
                                      at(row.width() - 1, row.height() - 1), at(row.width() / 2, row.height() + 4)};
        const auto steady = [&] {
            const QImage first = window->grabWindow();
            QCoreApplication::processEvents();
            return first == window->grabWindow() ? first : QImage();
        };
        const QImage before = window->grabWindow();
        const QPoint away(2, window->height() - 2);
        // Where the ink may show: the row and the gap below it. The query
        // field is left out: its caret blinks, and Qt 6.8's Material field
        // draws its placeholder a little differently once the pointer left it.
        const QRect inkArea = row.adjusted(0, 0, 0, 8);
        QTest::mouseMove(window, press);
        QImage hovered;
        QTRY_VERIFY_WITH_TIMEOUT((hovered = steady(), !hovered.isNull() && ink::grey(hovered, far) > ink::grey(before, far) + 8), 5000);
        QVERIFY(ink::rippleSpreadsFrom(window, press, near, far, away));
        QTRY_VERIFY_WITH_TIMEOUT(steady() == hovered, 5000);

        QTest::mousePress(window, Qt::LeftButton, {}, press);
        QImage held;
        QTRY_VERIFY_WITH_TIMEOUT((held = window->grabWindow(), ink::grey(held, far) > ink::grey(hovered, far) + 8), 5000);
        for (const QPoint &point : untouched)
            QVERIFY2(held.pixel(point) == before.pixel(point), qPrintable(QStringLiteral("at %1,%2 of the row").arg(point.x() - row.x()).arg(point.y() - row.y())));
        // Released outside the row: nothing opens, the ink goes.
        QTest::mouseRelease(window, Qt::LeftButton, {}, away);
        QTest::mouseMove(window, away);
        QTRY_VERIFY_WITH_TIMEOUT(window->grabWindow().copy(inkArea) == before.copy(inkArea), 5000);
        QCOMPARE(fixture->currentPage(), page);
    }

    void aTappedRowOpensTheEnginePlayerAboveHome_data()
    {
        QTest::addColumn<bool>("byKeyboard");
        QTest::newRow("tap") << false;
        QTest::newRow("keyboard") << true;
    }
    void aTappedRowOpensTheEnginePlayerAboveHome()
    {
        QFETCH(bool, byKeyboard);
        type(QStringLiteral("kids"));
        if (byKeyboard) {
            // Down from the field to the first row, down again to the second, Enter.
            QTest::keyClick(fixture->window(), Qt::Key_Down);
            QTest::keyClick(fixture->window(), Qt::Key_Down);
            QTest::keyClick(fixture->window(), Qt::Key_Return);
        } else {
            QQuickItem *list = findItem(page, QStringLiteral("resultList"));
            QTRY_VERIFY(findItem(list, QStringLiteral("resultRow")));
            clickCentre(findItem(list, QStringLiteral("resultRow")));
        }
        QVERIFY(fixture->waitUntilSettled());
        QCOMPARE(fixture->depth(), 2);
        QQuickItem *player = fixture->currentPage();
        QCOMPARE(player->objectName(), QStringLiteral("desktopPlayerScreen"));
        QCOMPARE(player->property("channel").value<Channel>().name(),
                 byKeyboard ? QStringLiteral("Balarama") : QStringLiteral("Kochu TV"));

        // Back from the player: the home page, not the search.
        clickCentre(findItem(player, QStringLiteral("backButton")));
        QVERIFY(fixture->waitUntilSettled());
        QCOMPARE(fixture->depth(), 1);
        QCOMPARE(fixture->currentPage(), fixture->home());
    }
};

QTEST_MAIN(SearchPageTest)
#include "tst_pages_search.moc"
