#include "allocator_settings.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace telvora::host {

void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace telvora::host
