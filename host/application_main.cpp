#include "application_main.h"

#include "allocator_settings.h"
#include "app_delegate.h"
#include "host_view_controller.h"
#include "interface_file.h"
#include "main_window.h"
#include "texture_atlas.h"
#include "wayland_input_context.h"

#include <QDebug>
#include <QGuiApplication>
#include <QShortcut>
#include <QSocketNotifier>
#include <QSGRendererInterface>
#include <clocale>
#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace telvora::host {

namespace {

int g_signalPipe[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT close the window like the user would, so the application
// shuts down in order instead of being cut off.
void closeWindowOnTerminationSignals(MainWindow *window)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalPipe[0], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] const auto got = ::read(g_signalPipe[0], &byte, 1);
        window->close();
    });
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

} // namespace

void installMenu(const InterfaceFile &ui, MainWindow *window)
{
    for (const InterfaceFile::Menu &menu : ui.menus) {
        for (const InterfaceFile::MenuItem &item : menu.items) {
            if (item.shortcut.isEmpty())
                continue;
            auto *shortcut = new QShortcut(item.shortcut, window);
            if (item.action == QLatin1String("quit"))
                QObject::connect(shortcut, &QShortcut::activated, qApp, &QCoreApplication::quit);
            else if (item.action == QLatin1String("toggleFullScreen"))
                QObject::connect(shortcut, &QShortcut::activated, window, &MainWindow::toggleFullScreen);
            else if (item.action == QLatin1String("close"))
                QObject::connect(shortcut, &QShortcut::activated, window, &QWindow::close);
        }
    }
}

int applicationMain(int argc, char **argv)
{
    limitAllocatorArenas();
    avoidTextInputWithoutSeat();
    // Video is drawn with libmpv's OpenGL render API, so Qt Quick must render with OpenGL.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication application(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("Telvora"));
    QGuiApplication::setOrganizationName(QStringLiteral("Telvora"));
    QGuiApplication::setApplicationVersion(QStringLiteral("1.0.0"));
    sizeTextureAtlas();
    // libmpv parses numbers with the C locale.
    std::setlocale(LC_NUMERIC, "C");

    QString error;
    const InterfaceFile ui = InterfaceFile::load(InterfaceFile::mainInterfacePath(), &error);
    if (ui.windowClass != QLatin1String("MainWindow")) {
        qCritical().noquote() << QStringLiteral("Telvora cannot start: the main interface file is unusable: ") + error;
        return 1;
    }

    AppDelegate delegate;
    auto window = std::make_unique<MainWindow>(ui.frame, Qt::Window);
    window->setTitle(ui.title);
    window->setMinimumSize(ui.minimumSize);
    installMenu(ui, window.get());
    window->awakeFromNib();
    delegate.applicationDidFinishLaunching();
    closeWindowOnTerminationSignals(window.get());
    // Shown once App has put its first page in (or said why it could not), so
    // that the first frame the user sees is the application's, not an empty window.
    HostViewController *controller = window->contentViewController();
    QObject::connect(controller, &HostViewController::started, window.get(), &QWindow::show);
    QObject::connect(controller, &HostViewController::startFailedWith, window.get(), &QWindow::show);

    const int status = application.exec();
    const bool startFailed = controller->startFailed();
    window.reset();
    if (status != 0)
        return status;
    return startFailed ? 1 : 0;
}

} // namespace telvora::host
