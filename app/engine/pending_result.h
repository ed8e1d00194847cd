#pragma once

#include "engine/player_error.h"

#include <QCoreApplication>
#include <QString>
#include <coroutine>
#include <memory>
#include <vector>

namespace telvora::mpv {

// A one-shot outcome that coroutines can co_await: it is either resolved or
// failed with a message (the awaiting coroutine then receives a PlayerError).
// Used on the UI thread only. Waiters are resumed from the event loop, never
// from inside resolve() or fail(), so that whoever settles the result (an
// event handler of the player, for instance) is not re-entered by the code
// that waited for it.
class PendingResult {
public:
    PendingResult() : m_state(std::make_shared<State>()) {}

    bool isSettled() const { return m_state->settled; }

    void resolve() { settle(QString()); }
    void fail(const QString &message) { settle(message.isNull() ? QStringLiteral("") : message); }

    auto operator co_await() const
    {
        struct Awaiter {
            std::shared_ptr<State> state;
            bool await_ready() const noexcept { return state->settled; }
            void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
            void await_resume() const
            {
                if (!state->error.isNull())
                    throw PlayerError(state->error);
            }
        };
        return Awaiter{m_state};
    }

private:
    struct State {
        bool settled = false;
        QString error; // null when resolved
        std::vector<std::coroutine_handle<>> waiters;
    };

    void settle(const QString &error)
    {
        if (m_state->settled)
            return;
        m_state->settled = true;
        m_state->error = error;
        for (std::coroutine_handle<> waiter : std::exchange(m_state->waiters, {}))
            QMetaObject::invokeMethod(QCoreApplication::instance(), [waiter] { waiter.resume(); }, Qt::QueuedConnection);
    }

    std::shared_ptr<State> m_state;
};

} // namespace telvora::mpv
