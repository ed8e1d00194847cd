// The exported entry points of the App library, looked up by name by the host.

#include "ui/shell/app_startup.h"

#include <QByteArray>
#include <QtPlugin>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(TelvoraPlugin)

#define TELVORA_EXPORT extern "C" __attribute__((visibility("default")))

namespace {
QByteArray g_lastError;
}

TELVORA_EXPORT int telvoraAppMain(const telvora::HostContext *context)
{
    const int status = telvora::AppStartup::main(context);
    g_lastError = telvora::AppStartup::lastError().toUtf8();
    return status;
}

TELVORA_EXPORT void telvoraAppShutdown()
{
    telvora::AppStartup::shutdown();
}

TELVORA_EXPORT const char *telvoraAppLastError()
{
    return g_lastError.constData();
}
