#pragma once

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
    // Enlargement of the centre page: a page one place beside it is this much smaller.
    Q_PROPERTY(qreal enlargeFactor READ enlargeFactor CONSTANT)
    // The fast-out-slow-in curve, cubic-bezier(0.4, 0, 0.2, 1), as QML's
    // easing.bezierCurve takes it: both control points, then the end point.
    Q_PROPERTY(QVariantList animationCurve READ animationCurve CONSTANT)
    Q_PROPERTY(int count READ count WRITE setCount NOTIFY countChanged)
    Q_PROPERTY(bool pressed READ pressed WRITE setPressed NOTIFY pressedChanged)
    Q_PROPERTY(bool covered READ covered WRITE setCovered NOTIFY coveredChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr int intervalMs = 5000;
    static constexpr int animationMs = 800;
    static constexpr qreal centreEnlargement = 0.3;

    explicit CarouselState(QObject *parent = nullptr);

    int interval() const { return intervalMs; }
    int animationDuration() const { return animationMs; }
    qreal enlargeFactor() const { return centreEnlargement; }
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
