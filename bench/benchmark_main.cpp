/*
 * Runs the registered benchmarks around one optional shared object, whose maker is stored before
 * main starts and called once the application exists.
 */
#include "benchmark_main.h"

#include <benchmark/benchmark.h>

#ifdef BENCHMARK_WITH_GUI
#include <QGuiApplication>
using Application = QGuiApplication;
#else
#include <QCoreApplication>
using Application = QCoreApplication;
#endif

namespace {

// A function-local static is constructed on first use, so setShared() works from another file's
// initialiser whatever the initialisation order.
bench::SharedMaker &sharedMaker()
{
    static bench::SharedMaker make;
    return make;
}

} // namespace

bool bench::setShared(SharedMaker make)
{
    sharedMaker() = std::move(make);
    return true;
}

int main(int argc, char **argv)
{
    Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    std::shared_ptr<void> shared = sharedMaker() ? sharedMaker()() : nullptr;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shared.reset();
    return 0;
}
