#include "ui/shell/app_root.h"

#include "platform/image_cache/logo_cache.h"
#include "platform/image_cache/logo_decoding.h"
#include "platform/image_cache/logo_image_provider.h"
#include "ui/shell/console_messages.h"
#include "ui/shell/scroll_behavior.h"
#include "ui/shell/theme.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

namespace telvora {

std::unique_ptr<AppRoot> AppRoot::mount(QQuickWindow *window, QString *error)
{
    // Qt's decoding limit is process-wide and read by every decode, QML's own
    // Image included, which does not pass through the logo cache: set it before
    // the engine exists, so that no picture the pages show is decoded under Qt's
    // larger default.
    imagecache::limitImageAllocations();
    std::unique_ptr<AppRoot> root(new AppRoot);
    root->m_logoCache = std::make_unique<imagecache::LogoCache>();
    root->m_engine = std::make_unique<QQmlEngine>();
    // Lists make the delegates beyond their visible area (their cache buffer)
    // a few at a time between frames, instead of all in the frame that shows
    // the list.
    root->m_engine->setIncubationController(window->incubationController());
    imagecache::LogoImageProvider::install(*root->m_engine, *root->m_logoCache);
    installConsoleMessageHandler();
    // Made by its type name, as QML would: no resource path is spelled out here.
    QQmlComponent component(root->m_engine.get());
    component.setData("import Telvora\nTelvoraApp {}\n", QUrl());
    QObject *object = component.create();
    auto *item = qobject_cast<QQuickItem *>(object);
    if (!item) {
        delete object;
        *error = QStringLiteral("the root page could not be created: ") + component.errorString();
        return nullptr;
    }

    window->setTitle(QStringLiteral("Telvora"));
    window->setColor(AppTheme::darkTheme().scaffoldBackground);
    item->setParentItem(window->contentItem());
    item->setSize(window->contentItem()->size());
    QObject::connect(window->contentItem(), &QQuickItem::widthChanged, item,
                     [item, window] { item->setWidth(window->contentItem()->width()); });
    QObject::connect(window->contentItem(), &QQuickItem::heightChanged, item,
                     [item, window] { item->setHeight(window->contentItem()->height()); });
    item->forceActiveFocus();

    auto *scrollBehavior = new MyCustomScrollBehavior(item);
    scrollBehavior->install(window);
    root->m_item = item;
    return root;
}

AppRoot::~AppRoot()
{
    delete m_item; // pages first, then the engine and its singletons, then the cache
    m_engine.reset();
    m_logoCache.reset();
}

} // namespace telvora
