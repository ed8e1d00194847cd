/*
 * Passes the delegate's answer about closing the last window to Qt's application-wide setting.
 */
#include "app_delegate.h"

#include <QGuiApplication>

namespace telvora::host {

void AppDelegate::applicationDidFinishLaunching()
{
    QGuiApplication::setQuitOnLastWindowClosed(applicationShouldTerminateAfterLastWindowClosed());
}

} // namespace telvora::host
