#pragma once

#include <QCoro/QCoroTask>

namespace telvora {

// Starts a task without waiting for it: it runs to its end on its own.
inline void startWithoutWaiting(QCoro::Task<> task)
{
    Q_UNUSED(task);
}

} // namespace telvora
