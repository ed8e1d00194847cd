#pragma once

namespace telvora {

// Gives the C library's free memory back to the system, on a worker thread.
// Called once the last player of an engine has ended: a player's threads free
// tens of megabytes (demuxer packets, decoded frames) that would otherwise stay
// resident in the allocator's pools until the next player reuses part of them.
// Does nothing where the C library has no such call.
void returnFreedMemory();

} // namespace telvora
