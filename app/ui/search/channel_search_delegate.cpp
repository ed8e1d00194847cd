#include "ui/search/channel_search_delegate.h"

#include "ui/search/channel_search.h"

#include <QThreadPool>

namespace telvora {

ChannelSearchDelegate::ChannelSearchDelegate(QObject *parent) : CatalogueReader(parent) {}

void ChannelSearchDelegate::setQuery(const QString &query)
{
    if (m_query == query)
        return;
    m_query = query;
    emit queryChanged();
    rebuildBody();
}

void ChannelSearchDelegate::clear()
{
    setQuery(QString());
    setMode(Mode::Suggestions);
}

void ChannelSearchDelegate::showResults()
{
    setMode(Mode::Results);
}

void ChannelSearchDelegate::setMode(Mode mode)
{
    if (m_mode == mode)
        return;
    m_mode = mode;
    emit modeChanged();
}

void ChannelSearchDelegate::catalogueChanged()
{
    m_catalogue.reset();
    m_preparing = {};
    if (m_query.isEmpty())
        prepareInBackground();
    rebuildBody();
}

void ChannelSearchDelegate::prepareInBackground()
{
    if (!provider())
        return;
    auto promise = std::make_shared<std::promise<std::shared_ptr<const search::SearchCatalogue>>>();
    m_preparing = promise->get_future();
    // The lists are implicitly shared copies: the worker reads them while the
    // provider is free to replace its own.
    QThreadPool::globalInstance()->start(
        [promise, featured = provider()->featuredChannels(), channels = provider()->channels()] {
            try {
                promise->set_value(std::make_shared<const search::SearchCatalogue>(featured, channels));
            } catch (...) {
                promise->set_exception(std::current_exception());
            }
        });
}

std::shared_ptr<const search::SearchCatalogue> ChannelSearchDelegate::preparedCatalogue()
{
    // A key that comes while the worker is still busy waits for it rather
    // than preparing the same catalogue a second time beside it: the worker
    // started when the page opened or the catalogue changed, so it is part way
    // through (nothing else in the program uses the shared pool, so at most an
    // earlier, outdated preparation runs before it).
    if (m_preparing.valid()) {
        try {
            return m_preparing.get();
        } catch (const std::exception &) {
            // The worker could not finish (out of memory): prepare it here.
        }
    }
    return std::make_shared<const search::SearchCatalogue>(provider()->featuredChannels(), provider()->channels());
}

void ChannelSearchDelegate::rebuildBody()
{
    search::SearchResult result;
    if (!m_query.isEmpty() && provider()) {
        if (!m_catalogue)
            m_catalogue = preparedCatalogue();
        result = m_catalogue->search(m_query);
    }
    m_body = m_query.isEmpty() ? Body::EmptyQuery : result.matchCount == 0 ? Body::NoMatch : Body::ResultList;
    m_matchCount = result.matchCount;
    m_countLine = result.matchCount > 0 ? search::countLine(result.matchCount) : QString();
    m_results.setResult(m_catalogue, result);
    emit bodyChanged();
}

} // namespace telvora
