#pragma once

#include "fake_player_backend.h"

#include <QQmlEngine>
#include <QQuickItem>
#include <memory>

namespace telvora {
class Navigator;
}

// The application root (TelvoraApp) with both player pages over fake players
// and the engine page waiting on a fake wait. Animations stand still: the
// splash stays, and a popped page stays in its animation. Nothing plays.
class FakePlayersRoot {
public:
    // Makes the root; error() says why when it could not be made.
    FakePlayersRoot();
    // The root goes first, then its engine.
    ~FakePlayersRoot();

    QString error() const { return m_error; }
    QQuickItem *root() const { return m_root.get(); }
    telvora::Navigator *navigator() const;
    QQuickItem *stack() const;
    QQuickItem *currentPage() const;
    int depth() const;

    const std::shared_ptr<FakePlayerFactory> players = std::make_shared<FakePlayerFactory>();
    FakeWait wait;

private:
    QString m_error;
    std::unique_ptr<QQmlEngine> m_engine;
    std::unique_ptr<QQuickItem> m_root;
};
