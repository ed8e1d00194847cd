#pragma once

#include "engine/player_backend.h"

#include <QList>
#include <memory>

// Hands every request on to another factory and keeps what it made, so a test
// can see which players an attempt created, for which source, and whether
// they still exist.
class RecordingBackendFactory : public telvora::PlayerBackendFactory {
public:
    explicit RecordingBackendFactory(std::shared_ptr<telvora::PlayerBackendFactory> inner) : m_inner(std::move(inner)) {}

    std::shared_ptr<telvora::PlayerBackend> create(const telvora::MediaSource &source) override
    {
        std::shared_ptr<telvora::PlayerBackend> player = m_inner->create(source);
        sources.append(source);
        players.append(player);
        return player;
    }

    QList<telvora::MediaSource> sources;
    QList<std::weak_ptr<telvora::PlayerBackend>> players;

private:
    std::shared_ptr<telvora::PlayerBackendFactory> m_inner;
};
