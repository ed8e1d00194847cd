/*
 * Builds a small playlist whose names and categories are markup strings made by one HostileText
 * object, loads it into a real PagesFixture window and checks, page by page, that items show those
 * strings literally. The strings are filled in once by initTestCase and then read both by
 * playlist() and by the lists of expected items, so input and expectation cannot drift apart. Each
 * page row gets a new fixture, while the HostileText object is shared by the whole class. How long
 * text is cut is tested apart from any window, by calling DisplayText directly.
 */
#include "hostile_text.h"
#include "pages_fixture.h"

#include "ui/shell/navigator.h"
#include "ui/search/channel_search_delegate.h"
#include "ui/components/display_text.h"

#include <QtTest>

using namespace telvora;

namespace {

// What a page should show: items of this name, one of which shows the raw text.
struct Shown {
    // Not unique on a page: several cards have a "channelName", so the raw text decides which one
    // is meant.
    QString objectName;
    // The text before any shortening; for longName this is the full million characters and more.
    QString raw;
};

} // namespace

// Channel names and categories from the playlist carry markup: an image from a
// server, an image from a local file, and a name of a million characters. The
// categories page, a language's channel list and the search show each as
// written, ask no server and read no file; the long name is shortened for
// display.
class OutsideTextTest : public QObject {
    Q_OBJECT

    HostileText hostile;
    QString remoteName, remoteCategory, localName, localCategory, longName;

    QByteArray playlist() const
    {
        QString text = QStringLiteral("#EXTM3U\n");
        const auto entry = [&](const QString &id, const QString &name, const QString &category) {
            // One arg() call with all three values fills the places in a single pass, so a "%1"
            // inside a name would not be replaced in turn. The logo is empty, which leaves the
            // markup as the playlist's only mention of a picture.
            text += QStringLiteral("#EXTINF:-1 tvg-id=\"%1\" tvg-logo=\"\" group-title=\"%2\",%3\nhttp://127.0.0.1:9/%1.m3u8\n")
                        .arg(id, category, name);
        };
        entry(QStringLiteral("remote"), remoteName, remoteCategory);
        entry(QStringLiteral("local"), localName, localCategory);
        // Shares its category with the first entry, so three channels give only two category
        // headings to expect.
        entry(QStringLiteral("long"), longName, remoteCategory);
        return text.toUtf8();
    }

private slots:
    void initTestCase()
    {
        remoteName = hostile.remoteImage(QStringLiteral("News"));
        remoteCategory = hostile.remoteImage(QStringLiteral("Talk"));
        localName = hostile.localImage(QStringLiteral("Local"));
        localCategory = hostile.localImage(QStringLiteral("Files"));
        // Past the display length, the picture's tag is cut off with the rest.
        longName = QStringLiteral("Long ") + QString(1000000, u'x') + hostile.remoteImage(QString());
        // The one extra character is the ellipsis.
        QVERIFY(DisplayText::shortened(longName).size() <= DisplayText::maxLength + 1);
    }

    // Where a long text is cut: never inside a user-perceived character.
    void shortening_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const qsizetype max = DisplayText::maxLength;
        const QString full(max, u'x');
        const QString ellipsis(QChar(0x2026));
        QTest::newRow("short") << QStringLiteral("News <b>") << QStringLiteral("News <b>");
        QTest::newRow("exactly the length") << full << full;
        QTest::newRow("one more") << full + u'y' << full + ellipsis;
        // The emoji takes two UTF-16 units, at indexes max - 1 and max. A plain cut at max would
        // keep half of it, so the whole pair goes and max - 1 letters remain.
        QTest::newRow("surrogate pair across the cut")
            << QString(max - 1, u'x') + QString::fromUtf8("\xf0\x9f\x93\xba") + u'y' << QString(max - 1, u'x') + ellipsis;
        // The "e" would still fit at index max - 1, but its accent at index max would not, so both
        // are dropped.
        QTest::newRow("combining mark after the cut")
            << QString(max - 1, u'x') + QStringLiteral("e\u0301y") << QString(max - 1, u'x') + ellipsis;
        // Here no cluster boundary lies between the start and the limit, so the cut does fall
        // inside the cluster: the "e" and max - 1 marks stay, max units in all, before the
        // ellipsis.
        QTest::newRow("one endless cluster") << u'e' + QString(2 * max, QChar(0x0301))
                                             << u'e' + QString(max - 1, QChar(0x0301)) + ellipsis;
    }

    void shortening()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(DisplayText::shortened(text), shown);
    }

    void pagesShowOutsideTextAsWritten_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::newRow("categories") << "categories";
        QTest::newRow("language detail") << "languageDetail";
        QTest::newRow("search") << "search";
    }

    void pagesShowOutsideTextAsWritten()
    {
        QFETCH(QString, screen);
        PagesFixture fixture;
        fixture.window()->resize(800, 1400); // every card in view
        QVERIFY(fixture.show());
        QVERIFY(fixture.load(playlist()));

        const QList<Shown> cards{{QStringLiteral("channelName"), remoteName},
                                 {QStringLiteral("channelCategory"), remoteCategory},
                                 {QStringLiteral("channelName"), localName},
                                 {QStringLiteral("channelCategory"), localCategory},
                                 {QStringLiteral("channelName"), longName}};
        QQuickItem *page = nullptr;
        QList<Shown> expected;
        if (screen == u"categories") {
            page = fixture.showTab(QStringLiteral("CategoriesScreen"));
            expected = cards;
            expected << Shown{QStringLiteral("categoryHeading"), remoteCategory}
                     << Shown{QStringLiteral("categoryHeading"), localCategory};
        } else if (screen == u"languageDetail") {
            // The title shows the language it is given as written too.
            const QString language = hostile.remoteImage(QStringLiteral("Language"));
            page = fixture.push(Navigator::Page::LanguageDetail, {{QStringLiteral("language"), language}});
            expected = cards;
            expected << Shown{QStringLiteral("topBarTitle"), language + QStringLiteral(" Channels")};
        } else {
            page = fixture.openSearch();
            auto *search = page->property("delegate").value<ChannelSearchDelegate *>();
            // The query is looked for in the markup itself, as all three channels must be among
            // the results.
            search->setQuery(QStringLiteral("img"));
            expected = {{QStringLiteral("rowName"), remoteName},     {QStringLiteral("rowCategory"), remoteCategory},
                        {QStringLiteral("rowName"), localName},      {QStringLiteral("rowCategory"), localCategory},
                        {QStringLiteral("rowName"), longName},       {QStringLiteral("groupHeading"), remoteCategory},
                        {QStringLiteral("groupHeading"), localCategory}};
        }
        QVERIFY(page);

        for (const Shown &shown : expected) {
            QQuickItem *item = nullptr;
            // The macro evaluates the assignment again on each try, so item holds the match once
            // the page has laid it out. The message takes only 80 characters because longName
            // would flood the log.
            QTRY_VERIFY2((item = HostileText::itemShowing(page, shown.objectName, shown.raw)),
                         qPrintable(shown.objectName + QStringLiteral(" showing ") + shown.raw.left(80)));
            const QString fault = HostileText::whyNotLiteral(item, shown.raw);
            QVERIFY2(fault.isEmpty(), qPrintable(shown.objectName + QStringLiteral(": ") + fault));
        }
        // Comes before the count: a zero read too early could just mean that a request had not
        // arrived yet.
        QVERIFY(hostile.passBarrier(page));
        QCOMPARE(hostile.pictureRequests(), 0);
    }
};

QTEST_MAIN(OutsideTextTest)
#include "tst_pages_outside_text.moc"
