#pragma once

namespace telvora::host {

// Settles how the C library's allocator keeps memory for this process; call it
// first in main, before any thread starts (the limit below is read when the
// second thread first allocates).
//
// With glibc each new thread gets a memory pool ("arena") of its own, up to
// eight per core. The players start a dozen threads each, and every pool keeps
// what they free: over 60 openings of the engine player the process grew from
// 210 to 270 MB, about all of it free memory in 16 pools. Two pools hold it at
// about 230 MB (and, with the free memory given back once a player has ended,
// about 205 MB); see docs/reliability.md.
void limitAllocatorArenas();

} // namespace telvora::host
