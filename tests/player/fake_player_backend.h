#pragma once
// A player backend for tests of the player pages' policy: no engine, no video.
// Every operation succeeds or fails at once as its address's script says, or
// is held until the test lets it go; a held operation resumes its caller
// synchronously, so a test sees the page's next step as soon as it acts.

#include "engine/player_backend.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <coroutine>
#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

// An operation that a test holds: the coroutine that awaits it is resumed, with
// success or a PlayerError, when the test settles it.
class HeldOperation {
public:
    bool isHeld() const { return m_waiter != nullptr; }
    void succeed();
    void fail(const QString &message);

    struct Awaiter {
        HeldOperation *operation;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiter) { operation->m_waiter = waiter; }
        void await_resume() const;
    };
    Awaiter operator co_await() { return Awaiter{this}; }

private:
    void resume(std::optional<QString> error);

    std::coroutine_handle<> m_waiter;
    std::optional<QString> m_error;
};

// How the players of one address behave.
struct PlayerScript {
    // SetProperty: the request for hardware decoding or looping.
    enum class Step { None, Create, SetProperty, Open, Play };
    Step failsAt = Step::None; // this step fails with `message`
    QString message;
    bool holdOpen = false;               // open() waits until the test settles it
    std::optional<QString> releaseError; // release() fails with this text
};

class FakePlayerBackend final : public telvora::PlayerBackend {
    Q_OBJECT
public:
    // A player whose loads follow the scripts of their addresses.
    FakePlayerBackend(telvora::MediaSource source, PlayerScript script,
                      std::function<PlayerScript(const QString &)> scriptOf = {});

    // Draws no picture.
    telvora::VideoOutput videoOutput() override { return {}; }
    QCoro::Task<> requestHardwareDecoding() override;
    QCoro::Task<> setLooping(bool looping) override;
    QCoro::Task<> open() override;
    // Takes the source and its address's script, then opens as open() does;
    // an open or load still held fails first.
    QCoro::Task<> load(const telvora::MediaSource &source) override;
    QCoro::Task<> play() override;
    QCoro::Task<> release() override;
    bool isPaused() const override { return m_paused; }
    void setPaused(bool paused) override
    {
        if (std::exchange(m_paused, paused) != paused)
            emit pausedChanged();
    }
    bool isMuted() const override { return m_muted; }
    void setMuted(bool muted) override
    {
        if (std::exchange(m_muted, muted) != muted)
            emit mutedChanged();
    }
    double volume() const override { return m_volume; }
    void setVolume(double volume) override
    {
        if (std::exchange(m_volume, volume) != volume)
            emit volumeChanged();
    }

    // The source it plays: the one it was made for, or the one loaded last.
    const telvora::MediaSource &source() const { return m_source; }
    // Every address it was given, in order: the one it was made for, then its loads.
    QStringList addresses;
    bool isReleased() const { return m_released; }
    // What an engine reports while it plays: a picture, a stall beginning or
    // ending, a failure (its stream broke off or ended).
    void showPicture() { reportFirstFrame(); }
    void stall(bool stalled) { reportStalled(stalled); }
    void failWhilePlaying(const QString &message)
    {
        reportStalled(false);
        reportPlaybackFailure(message);
    }
    // What was asked of the player, in order, in libmpv's words where it has
    // them: "hwdec=auto" (hardware decoding), "loops=infinite" or "loops=1"
    // (looping on or off), "open", "load", "play", "release".
    QStringList operations;
    HeldOperation heldOpen;

private:
    void failIf(PlayerScript::Step step) const;

    telvora::MediaSource m_source;
    PlayerScript m_script;
    std::function<PlayerScript(const QString &)> m_scriptOf;
    bool m_released = false;
    bool m_paused = false;
    bool m_muted = false;
    double m_volume = 100.0;
};

// Makes fake players from a script per address, and keeps every player it made.
class FakePlayerFactory final : public telvora::PlayerBackendFactory {
public:
    QHash<QString, PlayerScript> scripts; // an address without a script plays
    std::vector<std::shared_ptr<FakePlayerBackend>> players;

    std::shared_ptr<telvora::PlayerBackend> create(const telvora::MediaSource &source) override;

    int releasedCount() const;
    // The last player made, or null.
    FakePlayerBackend *last() const { return players.empty() ? nullptr : players.back().get(); }
};

// Waits that the test lets elapse, oldest first (as waits of one length end
// in the order they began), and a record of every wait asked for. Its clock
// moves on by each wait's length as the wait elapses, and by advance().
class FakeWait {
public:
    // The function a page waits with.
    std::function<QCoro::Task<>(std::chrono::milliseconds)> function();
    // The clock a page reads the time from.
    std::function<std::chrono::steady_clock::time_point()> clock();
    // Time passes without a wait ending (an engine taking its time).
    void advance(std::chrono::milliseconds duration) { m_now += duration; }
    std::chrono::steady_clock::time_point now() const { return m_now; }

    bool isWaiting() const;
    // How many waits are under way.
    int waiting() const;
    // Ends the oldest wait under way; the attempt that waited runs on to its
    // next wait or step.
    void elapse();

    std::vector<std::chrono::milliseconds> requests;

private:
    QCoro::Task<> waitFor(std::chrono::milliseconds duration);

    struct Held {
        std::chrono::milliseconds duration;
        HeldOperation operation;
    };
    std::list<Held> m_waits; // a list: a wait's place stays while it is held
    std::chrono::steady_clock::time_point m_now;
};
