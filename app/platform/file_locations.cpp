/*
 * Asks Qt for the user's cache folder and creates it at registration, turning either failure into
 * a RegistrationError.
 */
#include "platform/file_locations.h"

#include "platform/platform_facilities.h"

#include <QDir>
#include <QStandardPaths>

namespace telvora {

QString FileLocations::cacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
}

void FileLocations::registerFacility()
{
    const QString dir = cacheDirectory();
    if (dir.isEmpty())
        throw RegistrationError{QStringLiteral("the system names no cache folder")};
    // mkpath also makes missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(dir))
        throw RegistrationError{QStringLiteral("cannot create the cache folder %1").arg(dir)};
}

} // namespace telvora
