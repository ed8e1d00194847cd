#include "engine/freed_memory.h"

#include <QThreadPool>

#if defined(__linux__)
#include <malloc.h> // defines __GLIBC__ (through features.h) when the C library is glibc
#endif

namespace telvora {

void returnFreedMemory()
{
#if defined(__GLIBC__)
    // malloc_trim walks every arena and releases the free pages inside them,
    // not only the top of the heap; it takes a few milliseconds, so not on the
    // UI thread.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

} // namespace telvora
