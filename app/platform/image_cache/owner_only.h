#pragma once

#include <QString>

namespace telvora::imagecache {

// The logo cache's folder and files are its user's alone: the addresses a
// viewer's logos came from tell what they watch. These set the modes
// explicitly, so the process's umask has no say.

// Makes the folder (and any missing parent) and sets it to 0700, an existing
// folder from an earlier run included. False when either fails.
bool makeOwnerOnlyFolder(const QString &path);
// Sets an existing file to 0600; a missing file is left missing. False when
// the file exists and its mode cannot be set.
bool makeOwnerOnlyFile(const QString &path);
// Creates the file empty when it is missing, then sets it to 0600. SQLite
// gives the journal and write-ahead files it makes beside a database the
// database file's mode, so a database file made this way keeps them private too.
bool createOwnerOnlyFile(const QString &path);

} // namespace telvora::imagecache
