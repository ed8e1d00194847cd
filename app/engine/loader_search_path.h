#pragma once

#include <QString>

namespace telvora {

// Whether a shared library file of this name lies in a directory that the
// dynamic loader searches for this program: LD_LIBRARY_PATH, the program's run
// path and the system library directories. The loader's cache
// (/etc/ld.so.cache) is not read, so false means "not found here", not "not
// loadable". A name with a slash is checked as a path. Never loads anything.
bool loaderSearchPathHas(const QString &libraryFileName);

} // namespace telvora
