#include "ui/player/reconnect_schedule.h"

#include <algorithm>

namespace telvora {

void ReconnectSchedule::start(TimePoint now)
{
    m_start = now;
    m_attempts = 0;
}

std::optional<std::chrono::milliseconds> ReconnectSchedule::next(TimePoint now)
{
    // Doubling stops at the longest delay, well before the shift could overflow.
    const int doublings = std::min(m_attempts, 8);
    const std::chrono::milliseconds delay = std::min(firstDelay * (1 << doublings), longestDelay);
    if (elapsed(now) + delay > bound)
        return std::nullopt;
    ++m_attempts;
    return delay;
}

std::chrono::milliseconds ReconnectSchedule::elapsed(TimePoint now) const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(now - m_start);
}

} // namespace telvora
