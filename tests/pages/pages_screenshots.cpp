// Screenshots of the browsing pages for looking at them: the real home frame
// over a playlist served from 127.0.0.1, with each tab, the language detail
// page, the search with results and without, and the disclaimer.
// Run under Xvfb: pages_screenshots OUTPUT_DIR

#include "find_item.h"
#include "pages_fixture.h"

#include "catalogue/providers/app_provider.h"

#include <QDir>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QtTest>

using namespace telvora;

namespace {

// Groups of different sizes: News has 3, Entertainment 4, Religious 2, Kids and Music 1 each, so
// both full and half-filled grid rows come up. The entry with the empty category is shown under
// General.
QByteArray lookPlaylist()
{
    return playlistOf({
        {"asianet_news", "Asianet News", "News"},
        {"reporter", "Reporter TV", "News"},
        {"janam", "Janam TV", "News"},
        {"kairali", "Kairali TV", "Entertainment"},
        {"surya", "Surya TV", "Entertainment"},
        {"flowers", "Flowers TV", "Entertainment"},
        {"amrita", "Amrita TV", "Entertainment"},
        {"kochu", "Kochu TV", "Kids"},
        {"raj_music", "Raj Musix Malayalam", "Music"},
        {"ml_tv", "\xe0\xb4\xae\xe0\xb4\xb2\xe0\xb4\xaf\xe0\xb4\xbe\xe0\xb4\xb3\xe0\xb4\x82 TV", ""},
        {"darshana", "Darshana TV", "Religious"},
        {"shalom", "Shalom TV", "Religious"},
    });
}

void save(QQuickWindow *window, const QString &dir, const QString &name)
{
    QTest::qWait(400); // let transitions and fades finish: this is for looking, not testing
    window->grabWindow().save(dir + u'/' + name + QStringLiteral(".png"));
}

void clickItem(QQuickWindow *window, QQuickItem *item)
{
    // Mouse events take window coordinates, so the item's centre is mapped to the scene first; the
    // item must exist and lie inside the window.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, {}, centre.toPoint());
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QString dir = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral(".");
    QDir().mkpath(dir);

    // Declared after the application object, so the window and its engine are destroyed before it.
    PagesFixture fixture;
    fixture.window()->resize(900, 640);
    if (!fixture.show() || !fixture.load(lookPlaylist()))
        return 1;
    QQuickWindow *window = fixture.window();

    // The real home page in place of the stand-in; each tab's placeholder gets its page.
    QQmlComponent home(qmlEngine(fixture.stack()));
    // With inline source the component is ready at once, so create() can follow without waiting
    // for a status change.
    home.setData("import Telvora\nHomeScreen {}\n", QUrl());
    QQuickItem *homeItem = qobject_cast<QQuickItem *>(home.create(qmlContext(fixture.stack())));
    if (!homeItem) {
        qWarning() << home.errorString();
        return 1;
    }
    fixture.replaceHome(homeItem);
    fixture.waitUntilSettled();
    QTest::qWait(1500);
    save(window, dir, QStringLiteral("0-home"));
    // A card and a search row with a press held on them, to see the ink.
    const auto holdPress = [&](QQuickItem *item, const QString &name) {
        // A quarter across and three quarters down, so on a 200 by 100 item the press lands at
        // 50,75.
        const QPoint at = item->mapToScene(QPointF(item->width() / 4, item->height() * 3 / 4)).toPoint();
        QTest::mouseMove(window, at);
        QTest::mousePress(window, Qt::LeftButton, {}, at);
        // The first shot is taken 150 ms into the press; save() then waits another 400 ms with the
        // button still down.
        QTest::qWait(150);
        window->grabWindow().save(dir + u'/' + name + QStringLiteral("-rippling.png"));
        save(window, dir, name);
        // Released in the window's corner, away from the item, so the press does not become a
        // click that opens a page.
        QTest::mouseRelease(window, Qt::LeftButton, {}, QPoint(1, 1));
        QTest::mouseMove(window, QPoint(1, 1));
    };
    holdPress(findItem(findItem(homeItem, QStringLiteral("section_News")), QStringLiteral("logoArea"))->parentItem(),
              QStringLiteral("0-home-card-pressed"));

    const auto showTab = [&](const char *tabName, const char *placeholder, const char *type) -> QQuickItem * {
        clickItem(window, findItem(homeItem, QLatin1String(tabName)));
        QTest::qWait(200);
        QQuickItem *slot = findItem(homeItem, QLatin1String(placeholder));
        if (!slot)
            return nullptr;
        QQmlComponent page(qmlEngine(homeItem));
        page.setData("import Telvora\n" + QByteArray(type) + " { anchors.fill: parent }", QUrl());
        auto *item = qobject_cast<QQuickItem *>(page.create(qmlContext(slot)));
        // The body is created without a visual parent; setting the slot here makes its
        // anchors.fill binding evaluate again and take the slot's size.
        if (item)
            item->setParentItem(slot);
        return item;
    };

    showTab("tab_Categories", "categoriesTab", "CategoriesScreen");
    save(window, dir, QStringLiteral("1-categories"));
    QQuickItem *languages = showTab("tab_Languages", "languagesTab", "LanguagesScreen");
    save(window, dir, QStringLiteral("2-languages"));
    clickItem(window, findItem(languages, QStringLiteral("languageName")));
    fixture.waitUntilSettled();
    save(window, dir, QStringLiteral("3-language-detail"));
    // Closes the detail page, so that the search opens over the home page again.
    QTest::keyClick(window, Qt::Key_Escape);
    fixture.waitUntilSettled();

    QQuickItem *search = fixture.openSearch();
    // Letter key codes equal the upper-case character, so 't' is sent as Key_T while the text
    // typed stays lower case.
    for (QChar c : QStringLiteral("tv"))
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    save(window, dir, QStringLiteral("4-search-results"));
    holdPress(findItem(search, QStringLiteral("resultRow")), QStringLiteral("4-search-row-pressed"));
    // Added to what is there, so the query becomes tvxyz, which no channel name in the playlist
    // contains.
    for (QChar c : QStringLiteral("xyz"))
        QTest::sendKeyEvent(QTest::Click, window, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    save(window, dir, QStringLiteral("5-search-no-match"));
    clickItem(window, findItem(search, QStringLiteral("clearButton")));
    save(window, dir, QStringLiteral("6-search-empty"));
    // The tab bar belongs to the home page, so the search has to close before the About tab can be
    // clicked.
    QTest::keyClick(window, Qt::Key_Escape);
    fixture.waitUntilSettled();

    QQuickItem *about = showTab("tab_About", "aboutTab", "AboutScreen");
    save(window, dir, QStringLiteral("7-about"));
    clickItem(window, findItem(about, QStringLiteral("legalDisclaimerButton")));
    save(window, dir, QStringLiteral("8-disclaimer"));
    // The dialog stays open during the resize, so the last shot shows it in the lower window.
    window->resize(900, 360);
    save(window, dir, QStringLiteral("9-disclaimer-low-window"));
    return 0;
}
