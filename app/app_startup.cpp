#include "app_startup.h"

#include "loader_search_path.h"
#include "platform_facilities.h"
#include "scroll_behavior.h"
#include "theme.h"

#include <QDebug>
#include <QFont>
#include <QGuiApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <algorithm>
#include <functional>
#include <memory>

namespace telvora {

namespace {

struct Running {
    std::unique_ptr<QQmlEngine> engine;
    QQuickItem *root = nullptr;
    MyCustomScrollBehavior *scrollBehavior = nullptr;
};

Running *g_running = nullptr;
QString g_lastError;

int fail(const QString &message)
{
    g_lastError = message;
    qWarning().noquote() << QStringLiteral("Telvora could not start: ") + message;
    return 1;
}

bool engineLibraryIsInSearchPath(const QStringList &libraryNames)
{
    return std::any_of(libraryNames.begin(), libraryNames.end(), loaderSearchPathHas);
}

// Opens the media engine as soon as the window has presented its first frame.
// If it cannot be opened after all, the root is removed again and the host is
// told, so start-up still ends with the reason and a failure status.
void openEngineAfterFirstFrame(QQuickWindow *window, const QStringList &libraryNames,
                               const std::function<void(const QString &)> &startFailedLater)
{
    const Running *startedRun = g_running;
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [startedRun, libraryNames, startFailedLater] {
            if (g_running != startedRun)
                return; // shut down before its first frame
            QString engineError;
            if (mpv::ensureInitialized(libraryNames, &engineError))
                return;
            AppStartup::shutdown();
            fail(engineError);
            if (startFailedLater)
                startFailedLater(engineError);
        },
        static_cast<Qt::ConnectionType>(Qt::QueuedConnection | Qt::SingleShotConnection));
}

} // namespace

void AppStartup::prepareUiBinding()
{
    static bool prepared = false;
    if (prepared)
        return;
    prepared = true;

    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const QStringList missingFonts = AppTheme::loadBundledFonts();
    if (!missingFonts.isEmpty())
        qWarning().noquote() << QStringLiteral("Fonts not available: ") + missingFonts.join(QStringLiteral(", "));

    // Text without a style of its own is the theme's body text: Roboto 14, grey.
    const ThemeData theme = AppTheme::darkTheme();
    QFont base = theme.bodyMedium.font();
    QGuiApplication::setFont(base);

    // The Material style reads its defaults once, when it is first used; give it
    // the theme's colours so that every control, popups included, starts from them.
    QQuickStyle::setStyle(QStringLiteral("Material"));
    qputenv("QT_QUICK_CONTROLS_MATERIAL_THEME", "Dark");
    qputenv("QT_QUICK_CONTROLS_MATERIAL_ACCENT", theme.primary.name(QColor::HexRgb).toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_PRIMARY", theme.primary.name(QColor::HexRgb).toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_BACKGROUND", theme.scaffoldBackground.name(QColor::HexRgb).toLatin1());
    qputenv("QT_QUICK_CONTROLS_MATERIAL_FOREGROUND", theme.bodyMedium.color.name(QColor::HexRgb).toLatin1());
}

int AppStartup::main(const HostContext *context, const Options &options)
{
    g_lastError.clear();
    if (g_running)
        return 0;
    if (!context || !context->window)
        return fail(QStringLiteral("the host gave no window"));
    if (context->interfaceVersion != hostInterfaceVersion)
        return fail(QStringLiteral("host interface version %1, expected %2")
                        .arg(context->interfaceVersion)
                        .arg(hostInterfaceVersion));

    PlatformFacilities::registerAll(context->channels);
    prepareUiBinding();

    // libmpv and the ~200 libraries it links take longer to load than everything
    // else before the first frame. When the library lies where the loader looks,
    // it is opened right after the first frame, while the splash is still almost
    // transparent; otherwise it is opened now, so that a missing engine stops
    // start-up before any page is shown.
    const bool openEngineLater = engineLibraryIsInSearchPath(options.mpvLibraryNames);
    QString engineError;
    if (!openEngineLater && !mpv::ensureInitialized(options.mpvLibraryNames, &engineError))
        return fail(engineError);

    auto running = std::make_unique<Running>();
    running->engine = std::make_unique<QQmlEngine>();
    QQmlComponent component(running->engine.get(), QUrl(QStringLiteral("qrc:/qt-project.org/imports/Telvora/telvora_app.qml")));
    QObject *object = component.create();
    auto *root = qobject_cast<QQuickItem *>(object);
    if (!root) {
        delete object;
        return fail(QStringLiteral("the root page could not be created: ") + component.errorString());
    }

    QQuickWindow *window = context->window;
    window->setTitle(QStringLiteral("Telvora"));
    window->setColor(AppTheme::darkTheme().scaffoldBackground);
    root->setParentItem(window->contentItem());
    root->setSize(window->contentItem()->size());
    QObject::connect(window->contentItem(), &QQuickItem::widthChanged, root,
                     [root, window] { root->setWidth(window->contentItem()->width()); });
    QObject::connect(window->contentItem(), &QQuickItem::heightChanged, root,
                     [root, window] { root->setHeight(window->contentItem()->height()); });
    root->forceActiveFocus();

    running->scrollBehavior = new MyCustomScrollBehavior(root);
    running->scrollBehavior->install(window);
    running->root = root;
    g_running = running.release();
    if (openEngineLater)
        openEngineAfterFirstFrame(window, options.mpvLibraryNames, context->startFailedLater);
    return 0;
}

void AppStartup::shutdown()
{
    if (!g_running)
        return;
    delete g_running->root; // pages first, then the engine and its singletons
    g_running->engine.reset();
    delete g_running;
    g_running = nullptr;
    PlatformFacilities::setChannels(nullptr);
}

QString AppStartup::lastError()
{
    return g_lastError;
}

QQmlEngine *AppStartup::engine()
{
    return g_running ? g_running->engine.get() : nullptr;
}

QQuickItem *AppStartup::root()
{
    return g_running ? g_running->root : nullptr;
}

} // namespace telvora
