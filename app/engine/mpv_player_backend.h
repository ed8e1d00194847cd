#pragma once
// The engine player page's backend: one libmpv player behind the player
// interface, for one address.

#include "engine/mpv_core.h"
#include "engine/player_backend.h"
#include "engine/stall_watch.h"

#include <memory>

namespace telvora::mpv {

class MpvPlayer;

class MpvPlayerBackend final : public PlayerBackend {
    Q_OBJECT
public:
    // Starts a libmpv player with the configuration; throws PlayerError
    // when libmpv cannot start one.
    explicit MpvPlayerBackend(const MediaSource &source, const PlayerConfiguration &configuration = {});
    ~MpvPlayerBackend() override;

    // The player's MpvVideoController, made on the first call.
    VideoOutput videoOutput() override;

    // libmpv's "hwdec" set to "auto"; fails with libmpv's reason when refused.
    QCoro::Task<> requestHardwareDecoding() override;
    // libmpv's "loop-file": "inf" or "no".
    QCoro::Task<> setLooping(bool looping) override;
    QCoro::Task<> open() override;
    // libmpv's "loadfile … replace" on the running player: its core, render
    // context and video output stay.
    QCoro::Task<> load(const MediaSource &source) override;
    QCoro::Task<> play() override;
    QCoro::Task<> release() override;
    bool isPaused() const override;
    void setPaused(bool paused) override;
    bool isMuted() const override;
    void setMuted(bool muted) override;
    double volume() const override;
    void setVolume(double volume) override;

    const std::shared_ptr<MpvPlayer> &player() const { return m_player; }

private:
    // The picture should move: opened, not paused, not released, not failed.
    void watchForStall();

    std::shared_ptr<MpvPlayer> m_player;
    StallWatch m_stallWatch;
    QString m_address;
    RequestHeaders m_headers;
    bool m_opened = false;
};

// Makes libmpv players, all with one configuration (the application's by
// default; tests send the sound nowhere).
class MpvPlayerBackendFactory final : public PlayerBackendFactory {
public:
    explicit MpvPlayerBackendFactory(PlayerConfiguration configuration = {}) : m_configuration(std::move(configuration)) {}
    std::shared_ptr<PlayerBackend> create(const MediaSource &source) override;

private:
    PlayerConfiguration m_configuration;
};

} // namespace telvora::mpv
