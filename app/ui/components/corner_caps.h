#pragma once

#include <QColor>
#include <QQuickItem>

namespace telvora {

// Rounds the corners of whatever lies below it by painting, in each corner of
// its own box, the part outside a quarter circle of the given radius in the
// colour the content stands on. It draws nothing else, so what lies below
// needs no clipping, and every cap of a page is drawn in one batch.
class CornerCaps : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    // false: only the top corners are rounded.
    Q_PROPERTY(bool roundBottom READ roundBottom WRITE setRoundBottom NOTIFY roundBottomChanged)
public:
    explicit CornerCaps(QQuickItem *parent = nullptr);

    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    QColor color() const { return m_color; }
    void setColor(const QColor &colour);
    bool roundBottom() const { return m_roundBottom; }
    void setRoundBottom(bool round);

signals:
    void radiusChanged();
    void colorChanged();
    void roundBottomChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *old, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    qreal m_radius = 12;
    QColor m_color{0x0F, 0x0F, 0x0F};
    bool m_roundBottom = true;
};

} // namespace telvora
