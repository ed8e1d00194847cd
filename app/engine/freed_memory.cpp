#include "engine/freed_memory.h"

#include <QThreadPool>

#if defined(__GLIBC__)
#include <malloc.h>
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
