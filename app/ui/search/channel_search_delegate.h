#pragma once

#include "catalogue/providers/app_provider.h"
#include "ui/shell/catalogue_reader.h"
#include "ui/search/search_results_model.h"

#include <QQmlEngine>
#include <future>
#include <memory>

namespace telvora {

// The state of one opening of the search page: the query, the mode the page is
// in, and the body for the query over the catalogue as it is now. The body is
// worked out again on every change of the query and every notification of the
// catalogue, so a load that ends while the page is open shows at once.
class ChannelSearchDelegate : public CatalogueReader {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY queryChanged)
    Q_PROPERTY(QString hintText READ hintText CONSTANT)
    Q_PROPERTY(bool showsClearButton READ showsClearButton NOTIFY queryChanged)
    Q_PROPERTY(Mode mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(Body body READ body NOTIFY bodyChanged)
    Q_PROPERTY(QString countLine READ countLine NOTIFY bodyChanged)
    Q_PROPERTY(int matchCount READ matchCount NOTIFY bodyChanged)
    Q_PROPERTY(telvora::SearchResultsModel *results READ results CONSTANT)
public:
    enum class Mode { Suggestions, Results };
    Q_ENUM(Mode)
    enum class Body { EmptyQuery, NoMatch, ResultList };
    Q_ENUM(Body)

    explicit ChannelSearchDelegate(QObject *parent = nullptr);

    QString query() const { return m_query; }
    void setQuery(const QString &query);
    static QString hintText() { return QStringLiteral("Search channels..."); }
    bool showsClearButton() const { return !m_query.isEmpty(); }
    Mode mode() const { return m_mode; }
    Body body() const { return m_body; }
    QString countLine() const { return m_countLine; }
    int matchCount() const { return m_matchCount; }
    SearchResultsModel *results() { return &m_results; }

    // The clear button: empty query, back to suggestions.
    Q_INVOKABLE void clear();
    // Return in the field: results mode, same body.
    Q_INVOKABLE void showResults();

signals:
    void queryChanged();
    void modeChanged();
    void bodyChanged();

private:
    void setMode(Mode mode);
    void rebuildBody();
    void catalogueChanged() override;
    void prepareInBackground();
    std::shared_ptr<const search::SearchCatalogue> preparedCatalogue();

    // Prepared again on every notification of the catalogue. While the query
    // is empty it is prepared on a worker thread, so that the first key does
    // not pay for it (a key that comes before the worker is done waits for
    // it); a notification while a query is shown prepares it on the spot.
    std::shared_ptr<const search::SearchCatalogue> m_catalogue;
    std::future<std::shared_ptr<const search::SearchCatalogue>> m_preparing;
    QString m_query;
    Mode m_mode = Mode::Suggestions;
    Body m_body = Body::EmptyQuery;
    QString m_countLine;
    int m_matchCount = 0;
    SearchResultsModel m_results;
};

} // namespace telvora
