/*
 * Builds the application's root in a QML engine of its own, with one shared fake factory standing
 * behind both player engines and a wait the test controls, then lets tests look into its page
 * stack. The services are set before the root is created, so no page can start with others. If
 * creation fails the root stays null, and the stack, current page and depth read as null, null and
 * 0.
 */
#include "fake_players_root.h"

#include "driven_animation_clock.h"

#include "ui/shell/navigator.h"
#include "ui/shell/screen_services.h"
#include "ui/shell/ui_binding.h"

#include <QQmlComponent>

using namespace telvora;

FakePlayersRoot::FakePlayersRoot()
{
    // One clock for the process: the one made first stays installed.
    static DrivenAnimationClock *const clock = new DrivenAnimationClock;
    Q_UNUSED(clock);
    prepareUiBinding();
    m_engine = std::make_unique<QQmlEngine>();
    ScreenServices *services = ScreenServices::of(m_engine.get());
    services->setPlayerFactory(PlayerEngine::Libmpv, players);
    services->setPlayerFactory(PlayerEngine::Platform, players);
    services->setWait(wait.function());
    QQmlComponent component(m_engine.get());
    component.setData("import Telvora\nTelvoraApp {}", QUrl());
    m_root.reset(qobject_cast<QQuickItem *>(component.create()));
    if (!m_root)
        m_error = component.errorString();
}

FakePlayersRoot::~FakePlayersRoot()
{
    // The items' bindings run in the engine, so they must be gone before it is.
    m_root.reset();
    m_engine.reset();
}

Navigator *FakePlayersRoot::navigator() const
{
    return Navigator::of(m_root.get());
}

QQuickItem *FakePlayersRoot::stack() const
{
    return m_root ? m_root->findChild<QQuickItem *>(QStringLiteral("pageStack")) : nullptr;
}

QQuickItem *FakePlayersRoot::currentPage() const
{
    return stack() ? stack()->property("currentItem").value<QQuickItem *>() : nullptr;
}

int FakePlayersRoot::depth() const
{
    return stack() ? stack()->property("depth").toInt() : 0;
}
