#pragma once

// The one main of the Google Benchmark programs (benchmark_main.cpp): it makes
// the application object (a QGuiApplication when built with
// BENCHMARK_WITH_GUI, a QCoreApplication otherwise), reads Google Benchmark's
// options, refuses any it does not know, and runs what the program registered.

#include <functional>
#include <memory>

namespace bench {

using SharedMaker = std::function<std::shared_ptr<void>()>;

// Registers what a program's benchmarks share; at most one per program. main
// makes it after the application object and before the first benchmark, and
// drops it after the last one, before the application. Gives true, so a
// program can register from a namespace-scope initialiser.
bool setShared(SharedMaker make);

// Registers a T made with its default constructor and reachable through
// `instance` while the benchmarks run (null before and after).
template<typename T>
bool shareAcrossBenchmarks(T *&instance)
{
    return setShared([&instance]() -> std::shared_ptr<void> {
        instance = new T;
        return std::shared_ptr<void>(instance, [&instance](void *made) {
            delete static_cast<T *>(made);
            instance = nullptr;
        });
    });
}

} // namespace bench
