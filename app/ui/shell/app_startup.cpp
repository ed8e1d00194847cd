/*
 * Brings the application root up and down, one at a time for the whole process. main() checks the
 * host's context, registers the platform facilities, then mounts the root, with the media engine
 * opened either before the mount or by a queued call after the first frame. Failures on both
 * routes go through fail(), which keeps the message for lastError(). g_root records whether a root
 * is up, and main(), shutdown() and the accessors all test it.
 */
#include "ui/shell/app_startup.h"

#include "engine/engine_opening.h"
#include "platform/platform_facilities.h"
#include "ui/shell/app_root.h"
#include "ui/shell/ui_binding.h"
#include "ui/shell/ui_log.h"

#include <QDebug>
#include <QQuickWindow>
#include <functional>
#include <memory>

namespace telvora {

namespace {

AppRoot *g_root = nullptr;
QString g_lastError;

int fail(const QString &message)
{
    g_lastError = message;
    qCWarning(lcUi).noquote() << QStringLiteral("Telvora could not start: ") + message;
    return 1;
}

// Opens the media engine as soon as the window has presented its first frame.
// If it cannot be opened after all, the root is removed again and the host is
// told, so start-up still ends with the reason and a failure status.
void openEngineAfterFirstFrame(QQuickWindow *window, const QStringList &libraryNames,
                               const std::function<void(const QString &)> &startFailedLater)
{
    // Only compared with g_root, not dereferenced, since the root may be deleted before the frame
    // arrives.
    const AppRoot *mountedRoot = g_root;
    // Queued, so shutdown() deletes the pages from the event loop and not inside the window's
    // signal; single-shot, so later frames do not come back here.
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [mountedRoot, libraryNames, startFailedLater] {
            if (g_root != mountedRoot)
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

int AppStartup::main(const HostContext *context, const Options &options)
{
    g_lastError.clear();
    if (g_root)
        return 0;
    if (!context || !context->window)
        return fail(QStringLiteral("the host gave no window"));
    // Until the versions match, nothing but the window and the version is read from the context.
    if (context->interfaceVersion != hostInterfaceVersion)
        return fail(QStringLiteral("host interface version %1, expected %2")
                        .arg(context->interfaceVersion)
                        .arg(hostInterfaceVersion));

    PlatformFacilities::registerAll(context->channels);
    prepareUiBinding();

    const mpv::EngineOpening opening = mpv::chooseEngineOpening(options.mpvLibraryNames);
    QString engineError;
    if (opening == mpv::EngineOpening::BeforeRoot && !mpv::ensureInitialized(options.mpvLibraryNames, &engineError))
        return fail(engineError);

    QString rootError;
    std::unique_ptr<AppRoot> root = AppRoot::mount(context->window, &rootError);
    if (!root)
        return fail(rootError);
    // Set before openEngineAfterFirstFrame(), which reads g_root to remember which root it serves.
    g_root = root.release();
    if (opening == mpv::EngineOpening::AfterFirstFrame)
        openEngineAfterFirstFrame(context->window, options.mpvLibraryNames, context->startFailedLater);
    return 0;
}

void AppStartup::shutdown()
{
    if (!g_root)
        return;
    delete g_root;
    g_root = nullptr;
    // Cleared after the root is deleted, so the pages' destructors run with the channels still
    // set.
    PlatformFacilities::setChannels(nullptr);
}

QString AppStartup::lastError()
{
    return g_lastError;
}

QQmlEngine *AppStartup::engine()
{
    return g_root ? g_root->engine() : nullptr;
}

QQuickItem *AppStartup::root()
{
    return g_root ? g_root->item() : nullptr;
}

} // namespace telvora
