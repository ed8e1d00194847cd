/*
 * Drives the about tab in a fresh fixture for each test function, with fake platform channels in
 * place of real ones. Texts are read off the visual tree by labelTexts(), buttons are found by
 * object name and clicked, and the outcome is read from dialog properties, captured console lines
 * or the addresses the fake opener received. The fake channels are installed before the fixture is
 * built and removed after it is destroyed; init() and cleanup() keep that order.
 */
#include "click_item.h"
#include "console_capture.h"
#include "fake_platform_channels.h"
#include "find_item.h"
#include "pages_fixture.h"

#include "generated/build_settings.h"
#include "platform/platform_facilities.h"

#include <QtTest>

using namespace telvora;

namespace {

// Collects depth first, a label before the labels inside it, so the list follows the order of the
// child items and can be compared as a whole. Hidden labels are left out, as are labels whose
// parent is hidden.
QStringList labelTexts(QQuickItem *in)
{
    QStringList texts;
    for (QQuickItem *child : in->childItems()) {
        if (child->inherits("QQuickText") && child->isVisible())
            texts << child->property("text").toString();
        texts << labelTexts(child);
    }
    return texts;
}

} // namespace

// The about tab: its texts, the website through the URL opener and the line
// printed when the opener fails, and the legal disclaimer dialog.
class AboutPageTest : public QObject {
    Q_OBJECT

    std::unique_ptr<PagesFixture> fixture;
    // One object for the whole run, since QTest calls each test function on the same instance;
    // answers set on it stay until it is assigned anew.
    FakePlatformChannels channels;
    QQuickItem *tab = nullptr;

    QQuickItem *dialogContent() const
    {
        // The dialog lives in the window's overlay, outside the page.
        return findItem(fixture->window()->contentItem(), QStringLiteral("disclaimerContent"));
    }
    // A popup is a QObject but not an item, so it is looked up among the tab's object children
    // instead of in the visual tree.
    QObject *dialog() const { return tab->findChild<QObject *>(QStringLiteral("legalDisclaimerDialog")); }

private slots:
    void init()
    {
        PlatformFacilities::setChannels(&channels);
        fixture = std::make_unique<PagesFixture>();
        QVERIFY(fixture->show());
        QVERIFY(fixture->load(playlistOf({{"a", "A", "News"}})));
        tab = fixture->showTab(QStringLiteral("AboutScreen"));
        QVERIFY(tab);
    }
    void cleanup()
    {
        // The pages go first, while the channels they may call are still installed. QTest runs
        // this after a failed test as well.
        fixture.reset();
        PlatformFacilities::setChannels(nullptr);
    }

    void showsProductVersionAndDeveloper()
    {
        const QStringList texts = labelTexts(tab);
        for (const QString &text : {QStringLiteral("Telvora"), QStringLiteral("Version 1.0.0"),
                                    QStringLiteral("Developed By"), QString::fromUtf8(settings::developerName),
                                    QStringLiteral("Visit Website"), QStringLiteral("Legal Disclaimer")})
            QVERIFY2(texts.contains(text), qPrintable(text));
    }

    void visitWebsite_data()
    {
        QTest::addColumn<int>("answer"); // 1 opened, 0 could not open, -1 no opener on the channel
        QTest::addColumn<int>("failureLines");
        QTest::newRow("opened") << 1 << 0;
        QTest::newRow("no application for it") << 0 << 1;
        QTest::newRow("opener missing") << -1 << 1;
    }
    void visitWebsite()
    {
        QFETCH(int, answer);
        QFETCH(int, failureLines);
        QStringList opened;
        // Drops the answer set by the previous row; without this the row with -1 would still find
        // an opener.
        channels = FakePlatformChannels();
        if (answer >= 0) {
            channels.answer(QLatin1String(plugins::urlLauncherChannel), [&](const QString &, const QVariant &address) {
                opened << address.toString();
                // The call itself succeeds in both rows; its value says whether the address was
                // opened: true for 1, false for 0.
                return ChannelReply::success(answer == 1);
            });
        }
        ConsoleCapture console;
        clickCentre(findItem(tab, QStringLiteral("visitWebsiteButton")));
        const QString site = QString::fromUtf8(settings::developerWebsite);
        if (answer >= 0)
            QCOMPARE(opened, QStringList{site});
        // Compares the full list, so a second line fails as well. There is no waiting: the line
        // has to be printed by the time the click returns.
        QCOMPARE(console.linesStartingWith(QStringLiteral("Could not launch ")),
                 failureLines ? QStringList{QStringLiteral("Could not launch ") + site} : QStringList());
    }

    void disclaimerShowsEveryParagraph()
    {
        clickCentre(findItem(tab, QStringLiteral("legalDisclaimerButton")));
        // The opened property turns true only once the enter transition is over, hence the retry.
        QTRY_VERIFY(dialog()->property("opened").toBool());
        QVERIFY(dialog()->property("modal").toBool());
        QVERIFY(dialog()->property("dim").toBool());
        // The title and the button lie outside the scrolled content, so their texts are not
        // expected here. An extra, missing or reordered paragraph fails.
        QCOMPARE(labelTexts(dialogContent()), (QStringList{
            "Important Information",
            "The developer is not responsible for any kind of legal actions related to the content streamed through this application.",
            "All channels are loaded using the IPTV-org GitHub repository, which contains publicly available streaming URLs.",
            "Repository Legal Statement:",
            "No video files are stored in this repository. The repository simply contains user-submitted links to publicly available video stream URLs, which to the best of our knowledge have been intentionally made publicly by the copyright holders.",
            "If any links in these playlists infringe on your rights as a copyright holder, they may be removed by sending a pull request or opening an issue. However, note that we have no control over the destination of the link, and just removing the link from the playlist will not remove its contents from the web.",
            "Note that linking does not directly infringe copyright because no copy is made on the site providing the link, and thus this is not a valid reason to send a DMCA notice to GitHub.",
            "To remove this content from the web, you should contact the web host that's actually hosting the content (not GitHub, nor the maintainers of this repository).",
        }));
    }

    void disclaimerCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("I Understand") << "button";
        QTest::newRow("tap outside") << "outside";
        QTest::newRow("Escape") << "escape";
    }
    void disclaimerCloses()
    {
        QFETCH(QString, how);
        for (int time = 0; time < 2; ++time) { // and it opens again, the same
            clickCentre(findItem(tab, QStringLiteral("legalDisclaimerButton")));
            QTRY_VERIFY(dialog()->property("opened").toBool());
            if (how == u"button")
                clickCentre(findItem(fixture->window()->contentItem(), QStringLiteral("understandButton")));
            else if (how == u"outside")
                QTest::mouseClick(fixture->window(), Qt::LeftButton, {}, QPoint(5, 5));
            else
                QTest::keyClick(fixture->window(), Qt::Key_Escape);
            // The visible property stays true until the exit transition ends. Waiting for it keeps
            // the second round's click from landing on the closing modal dialog.
            QTRY_VERIFY(!dialog()->property("visible").toBool());
        }
        QVERIFY(tab->isVisible());
        // Escape also closes pages, so this checks that the dialog took the key and the stack kept
        // its one page.
        QCOMPARE(fixture->depth(), 1);
    }

    void lowWindowScrollsTheDisclaimerTextOnly()
    {
        fixture->window()->resize(800, 320);
        QTRY_COMPARE(fixture->window()->height(), 320);
        clickCentre(findItem(tab, QStringLiteral("legalDisclaimerButton")));
        QTRY_VERIFY(dialog()->property("opened").toBool());
        QQuickItem *content = dialogContent();
        QVERIFY(content->property("contentHeight").toReal() > content->height());
        // Title and button stay inside the window.
        for (const char *name : {"disclaimerTitle", "understandButton"}) {
            QQuickItem *item = findItem(fixture->window()->contentItem(), QLatin1String(name));
            // Scene coordinates count from the window's top: a button from 270 to 310 passes, one
            // ending at 330 does not.
            const QRectF inScene = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
            QVERIFY2(inScene.top() >= 0 && inScene.bottom() <= 320, name);
        }
    }
};

QTEST_MAIN(AboutPageTest)
#include "tst_pages_about.moc"
