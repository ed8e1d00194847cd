/*
 * Supplies the libmpv-specific parts of a player page to PlayerPageState: what happens before an
 * attempt, the source to open, the calls to make on the player, and what being ready means. The
 * ready flag is set by attemptSucceeded() and cleared by leaveReady(), while the video output
 * follows playerChanged independently of it.
 */
#include "ui/player/desktop_player_screen_state.h"

#include "ui/player/player_engines.h"

#include <optional>
#include <utility>

namespace telvora {

DesktopPlayerScreenState::DesktopPlayerScreenState(QObject *parent)
    : PlayerPageState(PlayerEngine::Libmpv,
                      {.failure = QStringLiteral("Desktop player error: "),
                       .fallingBack = QStringLiteral("Primary URL failed on desktop player, attempting fallback..."),
                       .onPlayer = QStringLiteral(" on desktop player")},
                      parent)
{
    connect(this, &PlayerPageState::playerChanged, this, &DesktopPlayerScreenState::showPlayerOutput);
}

DesktopPlayerScreenState::~DesktopPlayerScreenState()
{
    // Done here because virtual calls made from the base destructor would no longer reach this
    // class's overrides.
    dispose();
}

QCoro::Task<> DesktopPlayerScreenState::prepareAttempt(std::shared_ptr<PlayerBackend> previous)
{
    // Taken before the release can suspend, so the attempt keeps the wait function it began with.
    const Wait wait = this->wait();
    if (previous) {
        std::optional<QString> releaseError;
        try {
            co_await previous->release();
        } catch (const std::exception &e) {
            releaseError = QString::fromUtf8(e.what());
        }
        // A failed release is only reported, and the attempt goes on to its wait; an exception not
        // derived from std::exception would end it instead.
        if (releaseError)
            print(QStringLiteral("Error disposing existing player: ") + *releaseError);
    }
    co_await wait(startDelay);
}

MediaSource DesktopPlayerScreenState::sourceFor(const QString &address)
{
    print(QStringLiteral("Initializing Desktop Player for channel: %1 using URL: %2").arg(channel().name(), address));
    // The names only: the values are the playlist's business, not the console's.
    if (const QStringList names = channel().streamOptions().headerNames(); !names.isEmpty())
        print(QStringLiteral("Request headers for the stream: %1").arg(names.join(QStringLiteral(", "))));
    return {address};
}

QList<PlayerPageState::PlayerStep> DesktopPlayerScreenState::playerSteps() const
{
    // Hardware decoding comes ahead of open(), so that the request is in place when the stream is
    // opened.
    return {&PlayerBackend::requestHardwareDecoding, &PlayerBackend::open, &PlayerBackend::play};
}

void DesktopPlayerScreenState::attemptSucceeded(const std::shared_ptr<PlayerBackend> &)
{
    m_isInitialized = true;
    emit isInitializedChanged();
}

void DesktopPlayerScreenState::leaveReady()
{
    // The old value tells whether there was anything to leave, so a repeated call emits nothing.
    // The flag is cleared before updateView(), since isReady() reads it.
    if (!std::exchange(m_isInitialized, false))
        return;
    emit isInitializedChanged();
    updateView();
}

// The surface shows the player from the moment it is made, so that libmpv can
// draw (and open its stream) while the loading view still covers it.
void DesktopPlayerScreenState::showPlayerOutput()
{
    mpv::MpvVideoController *output = player() ? videoOutputAs<mpv::MpvVideoController>(player()->videoOutput()) : nullptr;
    // A change of player that leaves the output the same, such as none before and none after,
    // isn't announced.
    if (m_videoController == output)
        return;
    m_videoController = output;
    emit videoControllerChanged();
}

} // namespace telvora
