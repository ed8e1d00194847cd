#include "allocator_settings.h"

#if defined(__linux__)
#include <malloc.h> // defines __GLIBC__ (through features.h) when the C library is glibc
#endif

namespace telvora::host {

void limitAllocatorArenas()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 2);
#endif
}

} // namespace telvora::host
