#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariantAnimation>
#include <QQmlEngine>
#include <QVariantList>

namespace telvora {

// The automatic paging of a banner carousel: every interval it asks for the
// next page, unless a press holds it or another page covers the carousel's
// page. A press stops the interval; its release starts a fresh one. While
// covered the interval keeps running but asks for nothing. The interval runs
// on the animation clock, so tests can drive it.
class CarouselState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int interval READ interval CONSTANT)
    Q_PROPERTY(int animationDuration READ animationDuration CONSTANT)
    // The fast-out-slow-in curve as QML's easing.bezierCurve takes it.
    Q_PROPERTY(QVariantList animationCurve READ animationCurve CONSTANT)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY coveredChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr int intervalMs = 5000;
    static constexpr int animationMs = 800;
    // Enlargement of the centre page: the pages beside it are this much smaller.
    static constexpr qreal enlargeFactor = 0.3;

    explicit CarouselState(QObject *parent = nullptr);

    int interval() const { return intervalMs; }
    int animationDuration() const { return animationMs; }
    static QEasingCurve fastOutSlowIn();
    static QVariantList animationCurve();

    int count() const { return m_count; }
    void setCount(int count);
    bool pressed() const { return m_pressed; }
    void setPressed(bool pressed);
    bool covered() const { return m_covered; }
    void setCovered(bool covered);
    bool running() const;

    // The interval starts when the carousel is first shown.
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();

    // The page index wrapped into 0..count-1, from either side.
    Q_INVOKABLE static int wrapped(int index, int count);

signals:
    // Time to move on to the next page.
    void advance();
    void countChanged();
    void pressedChanged();
    void coveredChanged();
    void runningChanged();

private:
    void restartInterval();
    void intervalElapsed();

    // A value animation, not a pause: Qt runs lone pauses on a wall-clock timer.
    QVariantAnimation m_interval;
    int m_count = 0;
    bool m_pressed = false;
    bool m_covered = false;
    bool m_started = false;
};

} // namespace telvora
