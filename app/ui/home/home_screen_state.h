#pragma once

#include "catalogue/providers/app_provider.h"
#include "ui/shell/catalogue_reader.h"
#include "ui/components/category_list_model.h"
#include "ui/components/channel_list_model.h"

#include <QList>
#include <QQmlEngine>

class QQuickItem;

namespace telvora {

// What the home page shows, kept in step with the catalogue state: which body
// (loading, error, the selected tab, or "No channels found" on the home tab),
// the featured channels and the category rows as list models. The rows are
// regrouped only when the playlist itself has changed.
class HomeScreenState : public CatalogueReader {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY isLoadingChanged)
    Q_PROPERTY(QString error READ error NOTIFY errorChanged)
    // Neither playlist channels nor featured channels: "No channels found".
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY isEmptyChanged)
    Q_PROPERTY(telvora::ChannelListModel *featured READ featured CONSTANT)
    Q_PROPERTY(telvora::CategoryListModel *categories READ categories CONSTANT)
public:
    explicit HomeScreenState(QObject *parent = nullptr);

    int currentIndex() const { return m_currentIndex; }
    void setCurrentIndex(int index);
    bool isLoading() const { return m_isLoading; }
    QString error() const { return m_error; }
    bool isEmpty() const { return m_isEmpty; }
    ChannelListModel *featured() { return &m_featured; }
    CategoryListModel *categories() { return &m_categories; }

    // Starts the catalogue load once the page's window has drawn its next
    // frame. Only the first call of a state does anything.
    Q_INVOKABLE void loadAfterFirstFrame(QQuickItem *page);

signals:
    void currentIndexChanged();
    void isLoadingChanged();
    void errorChanged();
    void isEmptyChanged();
    // The load has been asked for (after the first frame).
    void loadStarted();

private:
    void catalogueChanged() override;
    void startLoad();

    int m_currentIndex = 0;
    bool m_isLoading = false;
    QString m_error;
    bool m_isEmpty = true;
    bool m_loadScheduled = false;
    bool m_loadStarted = false;
    QList<Channel> m_groupedFrom; // the playlist the rows were made from
    ChannelListModel m_featured;
    CategoryListModel m_categories;
};

} // namespace telvora
