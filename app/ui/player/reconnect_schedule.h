#pragma once

#include <chrono>
#include <optional>

namespace telvora {

// When a player page whose picture stopped tries its stream again: after
// 1 second, then every 2 seconds, until a minute has passed since the picture
// stopped. Attempts at an origin that refuses cost nothing, and one that
// comes back is tried within 2 seconds of its return.
class ReconnectSchedule {
public:
    using TimePoint = std::chrono::steady_clock::time_point;

    static constexpr std::chrono::milliseconds firstDelay{1000};
    static constexpr std::chrono::milliseconds longestDelay{2000};
    // No attempt starts later than this after the picture stopped.
    static constexpr std::chrono::milliseconds bound{60000};

    // The picture stopped at `now`: the attempts start again from the first delay.
    void start(TimePoint now);
    // The wait before the next attempt, or none when it would start past the bound.
    std::optional<std::chrono::milliseconds> next(TimePoint now);
    // Attempts scheduled since start.
    int attempts() const { return m_attempts; }
    std::chrono::milliseconds elapsed(TimePoint now) const;

private:
    TimePoint m_start;
    int m_attempts = 0;
};

} // namespace telvora
