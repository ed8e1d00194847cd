/*
 * Stands in for a media player, its factory and a timer, so that a test decides how and when an
 * asynchronous step ends. The factory picks a script by address, and the player logs each request
 * before the script or an earlier release can make it fail. A held open or load suspends on a
 * HeldOperation until the test settles it, or until a later load or release fails it. FakeWait
 * suspends its callers the same way and moves its own clock, so no real time passes.
 */
#include "fake_player_backend.h"

#include "engine/player_error.h"

#include <QCoro/QCoroTask>
#include <algorithm>

using telvora::PlayerError;

void HeldOperation::succeed()
{
    resume(std::nullopt);
}

void HeldOperation::fail(const QString &message)
{
    resume(message);
}

void HeldOperation::resume(std::optional<QString> error)
{
    // With nobody waiting the outcome is dropped, so a load or release can fail the operation
    // without spoiling a later wait.
    if (!m_waiter)
        return;
    m_error = std::move(error);
    // The waiter is cleared first because the coroutine runs inside resume() and may wait on this
    // operation again.
    std::exchange(m_waiter, nullptr).resume();
}

void HeldOperation::Awaiter::await_resume() const
{
    // Taking the error out leaves the next wait without a stale one.
    if (const std::optional<QString> error = std::exchange(operation->m_error, std::nullopt))
        throw PlayerError(*error);
}

FakePlayerBackend::FakePlayerBackend(telvora::MediaSource source, PlayerScript script,
                                     std::function<PlayerScript(const QString &)> scriptOf)
    : m_source(std::move(source)), m_script(std::move(script)), m_scriptOf(std::move(scriptOf))
{
    addresses << m_source.address;
}

void FakePlayerBackend::failIf(PlayerScript::Step step) const
{
    if (m_released)
        throw PlayerError(QStringLiteral("the player has been released"));
    if (m_script.failsAt == step)
        throw PlayerError(m_script.message);
}

QCoro::Task<> FakePlayerBackend::requestHardwareDecoding()
{
    operations << QStringLiteral("hwdec=auto");
    failIf(PlayerScript::Step::SetProperty);
    co_return;
}

QCoro::Task<> FakePlayerBackend::setLooping(bool looping)
{
    operations << (looping ? QStringLiteral("loops=infinite") : QStringLiteral("loops=1"));
    failIf(PlayerScript::Step::SetProperty);
    co_return;
}

QCoro::Task<> FakePlayerBackend::open()
{
    operations << QStringLiteral("open");
    failIf(PlayerScript::Step::Open);
    if (m_script.holdOpen)
        co_await heldOpen;
}

QCoro::Task<> FakePlayerBackend::load(const telvora::MediaSource &source)
{
    operations << QStringLiteral("load");
    // As an engine does, the load under way gives way to the new one.
    heldOpen.fail(QStringLiteral("another address was opened"));
    // Checked after the fail above, which runs the earlier waiter at once and may lead to a
    // release.
    if (m_released)
        throw PlayerError(QStringLiteral("the player has been released"));
    forgetPlaybackReports();
    m_source = source;
    m_script = m_scriptOf ? m_scriptOf(source.address) : PlayerScript();
    addresses << source.address;
    // The factory is not asked again for a later address, so a scripted creation failure surfaces
    // here.
    if (m_script.failsAt == PlayerScript::Step::Create)
        throw PlayerError(m_script.message);
    failIf(PlayerScript::Step::Open);
    if (m_script.holdOpen)
        co_await heldOpen;
}

QCoro::Task<> FakePlayerBackend::play()
{
    operations << QStringLiteral("play");
    failIf(PlayerScript::Step::Play);
    co_return;
}

QCoro::Task<> FakePlayerBackend::release()
{
    operations << QStringLiteral("release");
    // Set before the waiter resumes, so it meets a released player; a scripted release error
    // leaves it released too.
    m_released = true;
    // As an engine does, a released player fails what is still waiting.
    heldOpen.fail(QStringLiteral("the player has been released"));
    if (m_script.releaseError)
        throw PlayerError(*m_script.releaseError);
    co_return;
}

std::shared_ptr<telvora::PlayerBackend> FakePlayerFactory::create(const telvora::MediaSource &source)
{
    const PlayerScript script = scripts.value(source.address);
    if (script.failsAt == PlayerScript::Step::Create)
        throw PlayerError(script.message);
    // The script is looked up at each load, so changes to scripts after creation count; the
    // factory must outlive such loads.
    players.push_back(std::make_shared<FakePlayerBackend>(source, script, [this](const QString &address) {
        return scripts.value(address);
    }));
    return players.back();
}

int FakePlayerFactory::releasedCount() const
{
    return int(std::count_if(players.begin(), players.end(), [](const auto &player) { return player->isReleased(); }));
}

std::function<QCoro::Task<>(std::chrono::milliseconds)> FakeWait::function()
{
    return [this](std::chrono::milliseconds duration) { return waitFor(duration); };
}

std::function<std::chrono::steady_clock::time_point()> FakeWait::clock()
{
    return [this] { return m_now; };
}

bool FakeWait::isWaiting() const
{
    return waiting() > 0;
}

int FakeWait::waiting() const
{
    return int(std::count_if(m_waits.begin(), m_waits.end(), [](const Held &wait) { return wait.operation.isHeld(); }));
}

void FakeWait::elapse()
{
    // Picks by order of request, not by due time: with waits of 500 ms and then 200 ms, the first
    // call moves the clock 500 ms and the second 200 ms more.
    const auto oldest = std::find_if(m_waits.begin(), m_waits.end(), [](const Held &wait) { return wait.operation.isHeld(); });
    if (oldest == m_waits.end())
        return;
    // The clock moves first, so the resumed waiter already reads the later time.
    m_now += oldest->duration;
    // The waiter reads the wait's outcome as it resumes; the wait goes after.
    oldest->operation.succeed();
    m_waits.erase(oldest);
}

QCoro::Task<> FakeWait::waitFor(std::chrono::milliseconds duration)
{
    requests.push_back(duration);
    co_await m_waits.emplace_back(duration).operation;
}
