#pragma once

#include <QString>

// What the running process holds, read from /proc/self and the C library: for
// the endurance runs, which look for players, threads or memory left behind.
struct ProcessFigures {
    double residentMb = 0;     // VmRSS
    double anonymousMb = 0;    // anonymous resident pages (heaps, arenas, mmaps)
    double fileMb = 0;         // resident pages of mapped files (libraries, caches)
    double mallocHeldMb = 0;   // held by malloc: its arenas plus its own mmaps
    double mallocInUseMb = 0;  // of which handed out and not yet freed
    double mallocFreeMb = 0;   // free inside the arenas (what malloc_trim can return)
    int mallocArenas = 0;      // main arena plus one per thread that needed its own
    int threads = 0;
    int openFiles = 0;

    static ProcessFigures now();
    // One line: "rss 301.2 MB (anon 210.0, file 91.2); malloc 180.0 held, ..."
    QString describe() const;
};
