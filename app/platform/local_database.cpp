/*
 * Looks for QSQLITE among Qt's SQL drivers and throws RegistrationError when it is missing; no
 * database is opened here.
 */
#include "platform/local_database.h"

#include "platform/platform_facilities.h"

#include <QSqlDatabase>

namespace telvora {

bool LocalDatabase::isAvailable()
{
    return QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"));
}

void LocalDatabase::registerFacility()
{
    if (!isAvailable())
        throw RegistrationError{QStringLiteral("no SQLite driver is available")};
}

} // namespace telvora
