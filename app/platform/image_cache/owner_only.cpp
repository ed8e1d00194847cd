#include "platform/image_cache/owner_only.h"

#include <QDir>
#include <QFile>

namespace telvora::imagecache {

namespace {

constexpr QFileDevice::Permissions ownerReadWrite = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

} // namespace

bool makeOwnerOnlyFolder(const QString &path)
{
    return QDir().mkpath(path) && QFile::setPermissions(path, ownerReadWrite | QFileDevice::ExeOwner);
}

bool makeOwnerOnlyFile(const QString &path)
{
    return !QFile::exists(path) || QFile::setPermissions(path, ownerReadWrite);
}

bool createOwnerOnlyFile(const QString &path)
{
    QFile file(path);
    if (!file.exists() && !file.open(QIODevice::WriteOnly | QIODevice::NewOnly, ownerReadWrite))
        return false;
    file.close();
    // Set again: the mode given at creation is narrowed by the umask, and a
    // file from an earlier run keeps whatever mode it was made with.
    return file.setPermissions(ownerReadWrite);
}

} // namespace telvora::imagecache
