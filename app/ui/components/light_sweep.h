#pragma once

#include <QColor>
#include <QQuickItem>

namespace telvora {

class SweepClock;

// A loading placeholder: a box in the base colour across which a band in the
// highlight colour sweeps from left to right, once every period, while the box
// is visible. The band is half as wide as the box, brightest in its middle and
// fading to the base colour at its edges; it is cut to the box, so the box
// needs no clipping (a clip would keep the renderer from drawing the
// placeholders of a page together).
class LightSweep : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor baseColor READ baseColor WRITE setBaseColor NOTIFY baseColorChanged)
    Q_PROPERTY(QColor highlightColor READ highlightColor WRITE setHighlightColor NOTIFY highlightColorChanged)
    Q_PROPERTY(int period READ period WRITE setPeriod NOTIFY periodChanged)
    // The band moves while the box is visible in a window and has a size.
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)
    // The band's left edge, from -bandWidth (just left of the box) to the box's
    // width (just right of it) over one period.
    Q_PROPERTY(qreal bandX READ bandX NOTIFY bandXChanged)
public:
    explicit LightSweep(QQuickItem *parent = nullptr);
    ~LightSweep() override;

    QColor baseColor() const { return m_baseColor; }
    void setBaseColor(const QColor &colour);
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &colour);
    int period() const { return m_period; }
    void setPeriod(int milliseconds);
    bool isRunning() const;
    qreal bandWidth() const;
    qreal bandX() const;

signals:
    void baseColorChanged();
    void highlightColorChanged();
    void periodChanged();
    void runningChanged();
    void bandXChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    friend class SweepClock;
    void updateRunning();
    void advance();

    QColor m_baseColor{0x21, 0x21, 0x21};
    QColor m_highlightColor{0x42, 0x42, 0x42};
    int m_period = 1500;
    SweepClock *m_clock;
};

} // namespace telvora
