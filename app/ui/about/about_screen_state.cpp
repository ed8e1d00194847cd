/*
 * Turns the generated build settings into text, read as UTF-8, and passes the website to
 * UrlLauncher, whose false answer also covers running without a host.
 */
#include "ui/about/about_screen_state.h"

#include "generated/build_settings.h"
#include "platform/url_launcher.h"

#include <QDebug>
#include <QUrl>

namespace telvora {

QString AboutScreenState::developerName()
{
    return QString::fromUtf8(settings::developerName);
}

QString AboutScreenState::developerWebsite()
{
    return QString::fromUtf8(settings::developerWebsite);
}

void AboutScreenState::launchUrl() const
{
    const QString address = developerWebsite();
    if (!UrlLauncher::launchExternal(QUrl(address)))
        qDebug().noquote() << QStringLiteral("Could not launch ") + address;
}

} // namespace telvora
