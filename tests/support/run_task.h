#pragma once

// Runs a coroutine task to its end on a local event loop, for tests.

#include <QCoroTask>
#include <QEventLoop>
#include <QTimer>
#include <exception>
#include <optional>
#include <type_traits>

template <typename T>
T runTask(QCoro::Task<T> task, int timeoutMs = 20000)
{
    using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
    std::optional<Stored> result;
    std::exception_ptr error;
    bool done = false;
    QEventLoop loop;
    const auto wait = [&]() -> QCoro::Task<> {
        try {
            if constexpr (std::is_void_v<T>) {
                co_await std::move(task);
                result = true;
            } else {
                result = co_await std::move(task);
            }
        } catch (...) {
            error = std::current_exception();
        }
        done = true;
        loop.quit();
    };
    QCoro::Task<> waiting = wait();
    if (!done) {
        QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
        loop.exec();
    }
    // A task still running would later touch this frame's locals: stop here.
    if (!done)
        qFatal("runTask: the task did not end within %d ms", timeoutMs);
    if (error)
        std::rethrow_exception(error);
    if constexpr (!std::is_void_v<T>)
        return *std::move(result);
}
