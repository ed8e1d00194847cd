#include "catalogue/models/channel_model.h"
#include "find_item.h"
#include "qml_root_window.h"

#include <QAccessible>
#include <QtTest>

using telvora::Channel;

namespace {

// Cut on a card, a search row and the player's top bar; markup in it is
// shown as written.
const QString longName = QStringLiteral("Asianet News <b>(1080p)</b> Malayalam 24x7 Live <img src=\"x.png\">");
const QString shortName = QStringLiteral("Kairali");

// The three places that show a channel's name in one line: a card, a search
// result row and the player's top bar, each given `shownChannel`.
const QByteArray hosts = R"(
import QtQuick
import Telvora
Item {
    property channel shownChannel
    property bool rowSelected: false
    ChannelCard { objectName: "card"; x: 200; y: 120; channel: parent.shownChannel }
    SearchResultEntry {
        objectName: "searchEntry"; x: 20; y: 360; width: 320
        kind: SearchResultsModel.Row; text: ""; index: 0; channel: parent.shownChannel
        selected: parent.rowSelected
    }
    PlayerTopBar { objectName: "playerTopBar"; x: 20; y: 480; width: 300; channel: parent.shownChannel }
}
)";

} // namespace

// A name cut by the width it has shows whole in a tool tip on hover and on
// keyboard focus, as plain text; a name that fits has none. The accessible
// name stays whole.
class NameToolTipsTest : public QObject {
    Q_OBJECT

private slots:
    void cutNameShowsWholeInAToolTip_data()
    {
        QTest::addColumn<QString>("host"); // the object name of the item that shows the name
        QTest::addColumn<QString>("label"); // the object name of its name label
        QTest::addColumn<QString>("trigger"); // hover, focus or select
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("toolTip");
        QTest::newRow("card, hovered") << "card" << "channelName" << "hover" << longName << true;
        QTest::newRow("card, keyboard focus") << "card" << "channelName" << "focus" << longName << true;
        QTest::newRow("card, a name that fits") << "card" << "channelName" << "hover" << shortName << false;
        QTest::newRow("search row, hovered") << "resultRow" << "rowName" << "hover" << longName << true;
        QTest::newRow("search row, keyboard selection") << "resultRow" << "rowName" << "select" << longName << true;
        QTest::newRow("player top bar, hovered") << "playerTopBar" << "channelName" << "hover" << longName << true;
        QTest::newRow("player top bar, a name that fits") << "playerTopBar" << "channelName" << "hover" << shortName << false;
    }
    void cutNameShowsWholeInAToolTip()
    {
        QFETCH(QString, host);
        QFETCH(QString, label);
        QFETCH(QString, trigger);
        QFETCH(QString, name);
        QFETCH(bool, toolTip);
        QmlRootWindow window(QSize(640, 600), QColor(0xFF0F0F0F));
        QQuickItem *root = window.load(hosts);
        QVERIFY(root);
        const Channel channel(u"asianet", name, QString(), u"http://127.0.0.1:1/live.m3u8", std::nullopt, u"News");
        root->setProperty("shownChannel", QVariant::fromValue(channel));
        window.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.window()));
        QTRY_VERIFY(findItem(root, host));
        QQuickItem *shown = findItem(root, host);
        QQuickItem *nameLabel = findItem(shown, label);
        QVERIFY(nameLabel);
        QCOMPARE(nameLabel->property("truncated").toBool(), toolTip);

        if (trigger == u"hover") {
            // From elsewhere: a move to where the last window's pointer was is no move.
            QTest::mouseMove(window.window(), QPoint(1, 1));
            QTest::mouseMove(window.window(), nameLabel->mapToScene(QPointF(4, nameLabel->height() / 2)).toPoint());
        } else if (trigger == u"focus") {
            shown->forceActiveFocus(Qt::TabFocusReason);
        } else {
            root->setProperty("rowSelected", true);
        }
        QQuickItem *slot = findItem(shown, QStringLiteral("nameToolTipSlot"));
        QVERIFY(slot);
        if (!toolTip) {
            // The host is hovered, and nothing is made for a name that fits.
            QTRY_VERIFY(slot->property("shown").toBool());
            QCOMPARE(slot->property("active").toBool(), false);
            return;
        }
        QTRY_VERIFY(slot->property("item").value<QObject *>());
        QObject *tip = slot->property("item").value<QObject *>();
        // After the usual pause, not at once.
        QCOMPARE(tip->property("visible").toBool(), false);
        QTRY_VERIFY_WITH_TIMEOUT(tip->property("visible").toBool(), 5000);
        auto *text = tip->property("contentItem").value<QQuickItem *>();
        QCOMPARE(text->property("text").toString(), name);
        QCOMPARE(text->property("textFormat").toInt(), int(Qt::PlainText));

        // A screen reader hears the whole name, not the cut one.
        QQuickItem *spoken = host == u"playerTopBar" ? nameLabel : shown;
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(spoken);
        QVERIFY(accessible);
        QVERIFY2(accessible->text(QAccessible::Name).startsWith(name), qPrintable(accessible->text(QAccessible::Name)));

        // Gone when the pointer or the focus leaves.
        if (trigger == u"hover")
            QTest::mouseMove(window.window(), QPoint(630, 10));
        else if (trigger == u"focus")
            root->forceActiveFocus();
        else
            root->setProperty("rowSelected", false);
        QTRY_COMPARE(slot->property("active").toBool(), false);
    }
};

QTEST_MAIN(NameToolTipsTest)
#include "tst_pages_name_tool_tips.moc"
