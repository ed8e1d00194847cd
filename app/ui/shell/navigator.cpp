/*
 * Turns requests to open and close pages into signals for the owner of the page stack, and makes
 * the component each page is created from. component() finds the QML type in the pageTypes table
 * and keeps the result in m_components for later openings.
 */
#include "ui/shell/navigator.h"

#include "ui/shell/ui_log.h"

#include <QDebug>
#include <QMetaEnum>

namespace telvora {

namespace {

// Each page that can be opened by name and the QML type it is made from.
struct PageType {
    Navigator::Page page;
    const char *typeName;
};
// A Page with no entry here has an empty type name, and component() then returns null for it.
constexpr PageType pageTypes[] = {
    {Navigator::Page::Home, "HomeScreen"},
    {Navigator::Page::DesktopPlayer, "DesktopPlayerScreen"},
    {Navigator::Page::StandardPlayer, "PlayerScreen"},
    {Navigator::Page::Search, "SearchScreen"},
    {Navigator::Page::LanguageDetail, "LanguageDetailScreen"},
};

} // namespace

Navigator::~Navigator() = default;

Navigator *Navigator::of(QObject *context)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine)
        return nullptr;
    const int typeId = qmlTypeId("Telvora", 1, 0, "Navigator");
    // The id is negative when no such type is registered.
    return typeId >= 0 ? engine->singletonInstance<Navigator *>(typeId) : nullptr;
}

QString Navigator::nameOf(Page page)
{
    return QString::fromLatin1(QMetaEnum::fromType<Page>().valueToKey(static_cast<int>(page)));
}

QString Navigator::typeNameOf(Page page)
{
    for (const PageType &entry : pageTypes) {
        if (entry.page == page)
            return QString::fromLatin1(entry.typeName);
    }
    return {};
}

QQmlComponent *Navigator::component(Page page)
{
    // A reference into the map, so the assignment below fills the cache. The QPointer turns null
    // if the component is deleted elsewhere, and the next call makes a new one.
    QPointer<QQmlComponent> &component = m_components[page];
    if (component)
        return component;
    QQmlEngine *engine = qmlEngine(this);
    const QString typeName = typeNameOf(page);
    if (!engine || typeName.isEmpty())
        return nullptr;
    // Made by its type name, as QML would: the module knows where its file is.
    component = new QQmlComponent(engine, this);
    // For Page::Search the source is "import Telvora", a line break, then "SearchScreen {}".
    component->setData(QStringLiteral("import Telvora\n%1 {}\n").arg(typeName).toUtf8(), QUrl());
    if (component->isError()) {
        qCWarning(lcUi).noquote() << QStringLiteral("The page %1 cannot be made: %2").arg(nameOf(page), component->errorString());
        // Deleting it also clears the cached pointer, so the next call tries again instead of
        // returning the failed component.
        delete component;
        return nullptr;
    }
    return component;
}

void Navigator::push(Page page, const QVariantMap &properties)
{
    // A signal with no receiver is lost without a trace, so the request is logged instead.
    if (!isSignalConnected(QMetaMethod::fromSignal(&Navigator::pushRequested))) {
        qCWarning(lcUi).noquote() << QStringLiteral("No page stack to open the page %1 in").arg(nameOf(page));
        return;
    }
    emit pushRequested(page, properties);
}

void Navigator::pop()
{
    emit popRequested();
}

void Navigator::replace(Page page, const QVariantMap &properties)
{
    if (!isSignalConnected(QMetaMethod::fromSignal(&Navigator::replaceRequested))) {
        qCWarning(lcUi).noquote() << QStringLiteral("No page stack to open the page %1 in").arg(nameOf(page));
        return;
    }
    emit replaceRequested(page, properties);
}

} // namespace telvora
