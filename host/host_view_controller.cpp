/*
 * Loads the application library at run time, resolves its three entry points and hands it a
 * context that points at the window and the plug-in registry. attachTo only sizes the window and
 * queues runApp, so the caller can go on registering plug-ins before App's entry runs. A failed
 * start ends in showStartError, which records the reason, logs it, draws it into the window and
 * emits startFailedWith; a good one emits started. shutdown may be called more than once, but
 * App's own shutdown function runs only the first time.
 */
#include "host_view_controller.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QLibrary>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

namespace telvora::host {

HostViewController::HostViewController(QObject *parent) : QObject(parent) {}

HostViewController::~HostViewController()
{
    // Has no effect when MainWindow's destructor has already called it, because m_shutdown is null
    // by then.
    shutdown();
}

QString HostViewController::appLibraryPath()
{
    const QDir bin(QCoreApplication::applicationDirPath());
#if defined(Q_OS_MACOS)
    return bin.absoluteFilePath(QStringLiteral("../Frameworks/libApp.dylib"));
#else
    return bin.absoluteFilePath(QStringLiteral("../lib/libApp.so"));
#endif
}

void HostViewController::attachTo(QQuickWindow *window)
{
    m_window = window;
    // A caller that wants another size must set it after this call, as MainWindow::awakeFromNib
    // does with the interface file's frame.
    window->resize(viewSize());
    // Like the engine of any embedding, App starts when the event loop runs:
    // by then the window has been set up and every plug-in registered.
    QTimer::singleShot(0, this, &HostViewController::runApp);
}

void HostViewController::runApp()
{
    const QString path = appLibraryPath();
    m_appLibrary = new QLibrary(path, this);
    if (!m_appLibrary->load()) {
        // cleanPath folds the ".." away for the reader: /opt/telvora/bin/../lib/libApp.so is shown
        // as /opt/telvora/lib/libApp.so.
        showStartError(QStringLiteral("The application library App could not be loaded from %1 (%2).")
                           .arg(QDir::cleanPath(path), m_appLibrary->errorString()));
        return;
    }
    auto appMain = reinterpret_cast<TelvoraAppMainFn>(m_appLibrary->resolve(telvoraAppMainSymbol));
    auto lastError = reinterpret_cast<TelvoraAppLastErrorFn>(m_appLibrary->resolve(telvoraAppLastErrorSymbol));
    // Stored before appMain runs, so shutdown() also calls it after an appMain that reported
    // failure.
    m_shutdown = reinterpret_cast<TelvoraAppShutdownFn>(m_appLibrary->resolve(telvoraAppShutdownSymbol));
    // resolve gives null for a symbol the library does not export, so all three are checked before
    // the first is called.
    if (!appMain || !lastError || !m_shutdown) {
        showStartError(QStringLiteral("%1 is not a Telvora application library (its entry is missing).")
                           .arg(QDir::cleanPath(path)));
        return;
    }

    m_context.interfaceVersion = hostInterfaceVersion;
    m_context.window = m_window;
    m_context.channels = &m_registry;
    // Lets App report a failure after its entry has returned 0, so startFailed() can become true
    // after started() was emitted.
    m_context.startFailedLater = [this](const QString &reason) { showStartError(reason); };
    if (appMain(&m_context) != 0) {
        showStartError(QString::fromUtf8(lastError()));
        return;
    }
    emit started();
}

void HostViewController::showStartError(const QString &message)
{
    // applicationMain reads this after the event loop ends and turns an exit status of 0 into 1.
    m_startFailed = true;
    m_startError = message;
    qCritical().noquote() << QStringLiteral("Telvora cannot start: ") + message;

    // The message also goes into the window, so that a user who started the
    // program from the desktop sees it; the process ends with a failure status
    // when the window is closed.
    if (m_window) {
        // The engine is a member's child object, not a local, because the item's bindings need it
        // for as long as the message is shown; the component is needed only for create().
        m_errorEngine = new QQmlEngine(this);
        // Must be set before create(), since the second Text binds to startError by name.
        m_errorEngine->rootContext()->setContextProperty(QStringLiteral("startError"), message);
        QQmlComponent component(m_errorEngine);
        component.setData(R"(
            import QtQuick
            Rectangle {
                color: "#0F0F0F"
                Column {
                    anchors.centerIn: parent
                    width: Math.min(parent.width - 48, 640)
                    spacing: 12
                    Text { text: "Telvora cannot start"; color: "white"; font.pixelSize: 24; font.bold: true }
                    Text { text: startError; color: "#9E9E9E"; font.pixelSize: 14; width: parent.width; wrapMode: Text.Wrap }
                    Text { text: "Close this window to quit."; color: "#9E9E9E"; font.pixelSize: 14 }
                }
            })",
                          QUrl());
        if (auto *item = qobject_cast<QQuickItem *>(component.create())) {
            item->setParentItem(m_window->contentItem());
            // The Rectangle declares no size of its own, and the text column's width follows from
            // it: 800 wide gives min(752, 640) = 640, 500 wide gives 452. Left at 0, the column
            // would get a negative width.
            item->setSize(m_window->contentItem()->size());
            // Naming the item as the context object ends the connection when the item is
            // destroyed.
            connect(m_window->contentItem(), &QQuickItem::widthChanged, item,
                    [item, this] { item->setWidth(m_window->contentItem()->width()); });
            connect(m_window->contentItem(), &QQuickItem::heightChanged, item,
                    [item, this] { item->setHeight(m_window->contentItem()->height()); });
        }
    }
    emit startFailedWith(message);
}

void HostViewController::shutdown()
{
    // Null when the library did not load or was never asked to, so there is nothing to shut down.
    if (m_shutdown) {
        m_shutdown();
        m_shutdown = nullptr;
    }
    // App stays loaded until the process ends: Qt may still hold its type data.
}

} // namespace telvora::host
