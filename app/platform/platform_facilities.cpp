/*
 * Registers the platform facilities one after another and keeps the host's channels for later
 * callers. Each step runs inside its own try block, so a failure is logged and collected by name
 * while the remaining steps still run.
 */
#include "platform/platform_facilities.h"

#include "platform/file_locations.h"
#include "platform/keep_awake.h"
#include "platform/local_database.h"
#include "platform/url_launcher.h"

#include <QDebug>
#include <exception>

namespace telvora {

namespace {
// Borrowed from the host and never deleted here.
PlatformChannels *g_channels = nullptr;
}

std::vector<PlatformFacilities::Step> PlatformFacilities::registrationSteps()
{
    return {
        {QStringLiteral("file locations"), [](PlatformChannels *) { FileLocations::registerFacility(); }},
        {QStringLiteral("local database"), [](PlatformChannels *) { LocalDatabase::registerFacility(); }},
        {QStringLiteral("url launcher"), [](PlatformChannels *c) { UrlLauncher::registerWith(c); }},
        {QStringLiteral("keep awake"), [](PlatformChannels *c) { KeepAwake::registerWith(c); }},
    };
}

QStringList PlatformFacilities::registerAll(PlatformChannels *channels, const std::vector<Step> &steps)
{
    // Stored before the first step, so a step can already use channels(), and kept even when steps
    // fail.
    setChannels(channels);
    QStringList failed;
    for (const Step &step : steps) {
        QString error;
        try {
            step.registerWith(channels);
            // Success skips the reporting below, which every catch branch falls into.
            continue;
        } catch (const RegistrationError &e) {
            error = e.message;
        } catch (const std::exception &e) {
            error = QString::fromLocal8Bit(e.what());
        } catch (...) {
            error = QStringLiteral("unknown error");
        }
        qWarning().noquote() << QStringLiteral("Error registering %1 facility: %2").arg(step.facility, error);
        failed << step.facility;
    }
    return failed;
}

PlatformChannels *PlatformFacilities::channels()
{
    return g_channels;
}

void PlatformFacilities::setChannels(PlatformChannels *channels)
{
    g_channels = channels;
}

} // namespace telvora
