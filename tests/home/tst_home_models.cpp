/*
 * Feeds small lists to the home page's two models and reads the rows back through their roles, as
 * a view would. The models nest: a category row hands out a channel list model of its own, which
 * the second test follows down to a channel name. Testers and spies are attached before the first
 * change because they see only what happens after that.
 */
#include "catalogue/models/channel_group.h"
#include "ui/components/category_list_model.h"
#include "ui/components/channel_list_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using telvora::CategoryListModel;
using telvora::Channel;
using telvora::ChannelGroup;
using telvora::ChannelListModel;

namespace {

Channel channel(const QString &name, const QString &category)
{
    return Channel(name, name, u"", u"http://127.0.0.1:1/live.m3u8", std::nullopt, category);
}

} // namespace

// The list models of the home page, checked by Qt's model tester on every change.
class HomeModelsTest : public QObject {
    Q_OBJECT
private slots:
    void channelRowsHoldTheSharedChannels()
    {
        ChannelListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy counts(&model, &ChannelListModel::countChanged);
        const QList<Channel> list = {channel("A", "News"), channel("B", "")};
        model.setChannels(list);
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(1, 0), ChannelListModel::NameRole).toString(), QStringLiteral("B"));
        // The role must hand out the very record that was put in, not an equal copy.
        QVERIFY(model.data(model.index(0, 0), ChannelListModel::ChannelRole).value<Channel>().sharesRecordWith(list[0]));
        // Row 7 is past the two rows; asking for it must not yield the first channel.
        QVERIFY(!model.channelAt(7).sharesRecordWith(list[0]));
        // The same list again: nothing to tell the views.
        model.setChannels(list);
        // Two calls with the same list, one reset and one count change. This is checked before the
        // list is cleared, which is a real change.
        QCOMPARE(resets.count(), 1);
        QCOMPARE(counts.count(), 1);
        model.setChannels({});
        QCOMPARE(model.rowCount(), 0);
    }

    void categoryRowsInPlaylistOrderWithOthers()
    {
        CategoryListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        ChannelGroup news{QStringLiteral("News"), {channel("A", "News"), channel("C", "News")}};
        ChannelGroup unnamed{QString(), {channel("B", "")}};
        model.setGroups({news, unnamed});
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(model.data(model.index(0, 0), CategoryListModel::TitleRole).toString(), QStringLiteral("News"));
        QCOMPARE(model.data(model.index(1, 0), CategoryListModel::TitleRole).toString(), QStringLiteral("Others"));
        // Only the title is replaced by "Others"; the category itself stays empty.
        QCOMPARE(model.data(model.index(1, 0), CategoryListModel::CategoryRole).toString(), QString());
        // The role carries a plain QObject pointer, so the cast gives null if the object is of
        // another type.
        auto *rowChannels = qobject_cast<ChannelListModel *>(
            model.data(model.index(0, 0), CategoryListModel::ChannelsRole).value<QObject *>());
        QVERIFY(rowChannels);
        QAbstractItemModelTester rowTester(rowChannels, QAbstractItemModelTester::FailureReportingMode::QtTest);
        QCOMPARE(rowChannels->rowCount(), 2);
        QCOMPARE(rowChannels->data(rowChannels->index(1, 0), ChannelListModel::NameRole).toString(), QStringLiteral("C"));
        // Comes last, as rowChannels was obtained from a row that this call removes.
        model.setGroups({});
        QCOMPARE(model.rowCount(), 0);
    }
};

QTEST_MAIN(HomeModelsTest)
#include "tst_home_models.moc"
