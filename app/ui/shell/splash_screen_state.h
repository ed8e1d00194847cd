#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QQmlEngine>
#include <QQmlParserStatus>

class QParallelAnimationGroup;
class QVariantAnimation;

namespace telvora {

// The splash page's timeline: the content fades in over 2 seconds on the standard
// ease-in-out curve, and 3 seconds after init (not after the fade) the page asks
// to be replaced by the home page. Both run on Qt's animation clock.
class SplashScreenState : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(qreal opacity READ opacity NOTIFY opacityChanged)
public:
    static constexpr int fadeDurationMs = 2000;
    static constexpr int replaceDelayMs = 3000;

    explicit SplashScreenState(QObject *parent = nullptr);
    ~SplashScreenState() override;

    qreal opacity() const { return m_opacity; }

    // Starts the fade and the delay; called once by the QML engine after creation.
    void init();
    static QEasingCurve easeInOut();

    void classBegin() override {}
    void componentComplete() override { init(); }

signals:
    void opacityChanged();
    // The splash page must now be replaced by the home page.
    void replaceWithHome();

private:
    QParallelAnimationGroup *m_timeline = nullptr;
    QVariantAnimation *m_controller = nullptr;
    qreal m_opacity = 0.0;
};

} // namespace telvora
