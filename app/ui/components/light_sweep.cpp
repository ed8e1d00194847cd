/*
 * Paints the sweeping band as one vertex-coloured strip whose position is computed from a running
 * clock, not stored. Changes of size, visibility or window start and stop the clock. Each tick
 * calls advance(), which schedules a repaint and announces the new bandX; updatePaintNode() then
 * reads bandX() and rewrites the vertices.
 */
#include "light_sweep.h"

#include "coloured_geometry.h"

#include <QAbstractAnimation>
#include <QQuickWindow>
#include <algorithm>
#include <array>

namespace telvora {

// Runs on the animation clock that also drives the page's animations, so the
// band moves once per frame and tests can drive it.
class SweepClock : public QAbstractAnimation {
public:
    explicit SweepClock(LightSweep *sweep)
        : QAbstractAnimation(sweep)
        , m_sweep(sweep)
    {
    }
    // No defined duration: the clock runs until stopped, and bandX() wraps its growing time into
    // periods.
    int duration() const override { return -1; }

protected:
    void updateCurrentTime(int) override { m_sweep->advance(); }

private:
    LightSweep *m_sweep;
};

namespace {

// Linear blend of all four channels: weight 0 gives `from`, 1 gives `to`.
QColor mixed(const QColor &from, const QColor &to, qreal weight)
{
    return QColor::fromRgbF(float(from.redF() + (to.redF() - from.redF()) * weight),
                            float(from.greenF() + (to.greenF() - from.greenF()) * weight),
                            float(from.blueF() + (to.blueF() - from.blueF()) * weight),
                            float(from.alphaF() + (to.alphaF() - from.alphaF()) * weight));
}

} // namespace

LightSweep::LightSweep(QQuickItem *parent)
    : QQuickItem(parent)
    , m_clock(new SweepClock(this))
{
    setFlag(ItemHasContents);
}

// The clock is a child of this item, so QObject deletes it.
LightSweep::~LightSweep() = default;

void LightSweep::setBaseColor(const QColor &colour)
{
    if (colour == m_baseColor)
        return;
    m_baseColor = colour;
    update();
    emit baseColorChanged();
}

void LightSweep::setHighlightColor(const QColor &colour)
{
    if (colour == m_highlightColor)
        return;
    m_highlightColor = colour;
    update();
    emit highlightColorChanged();
}

void LightSweep::setPeriod(int milliseconds)
{
    // bandX() divides by the period, so it must not reach zero. A running clock's next tick picks
    // up the new value.
    milliseconds = std::max(milliseconds, 1);
    if (milliseconds == m_period)
        return;
    m_period = milliseconds;
    emit periodChanged();
}

bool LightSweep::isRunning() const
{
    return m_clock->state() == QAbstractAnimation::Running;
}

qreal LightSweep::bandWidth() const
{
    // At least one unit, so that half the band is never zero where updatePaintNode() divides by
    // it.
    return std::max(width() * 0.5, 1.0);
}

qreal LightSweep::bandX() const
{
    // In a box 200 wide with a 1500 ms period, 750 ms gives progress 0.5 and -100 + 0.5 * 300 =
    // 50: the band is centred.
    const qreal progress = qreal(m_clock->currentTime() % m_period) / m_period;
    return -bandWidth() + progress * (width() + bandWidth());
}

void LightSweep::advance()
{
    update();
    emit bandXChanged();
}

void LightSweep::updateRunning()
{
    const bool shouldRun = isVisible() && window() && width() > 0 && height() > 0;
    // Compared with the clock's real state, so the signal marks actual changes only. Starting from
    // stopped rewinds to time 0, with the band just left of the box.
    if (shouldRun == isRunning())
        return;
    if (shouldRun)
        m_clock->start();
    else
        m_clock->stop();
    emit runningChanged();
}

void LightSweep::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    updateRunning();
    update();
}

void LightSweep::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemVisibleHasChanged || change == ItemSceneChange)
        updateRunning();
}

QSGNode *LightSweep::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const float w = float(width());
    const float h = float(height());
    if (w <= 0 || h <= 0) {
        delete old;
        return nullptr;
    }
    // Five columns across the box: its left edge, the band's left edge, middle
    // and right edge (each held inside the box), its right edge; a strip of
    // four quads between them, coloured by how far each column lies into the band.
    auto *node = static_cast<QSGGeometryNode *>(old);
    // Ten vertices serve any size, so an existing node is reused as it is.
    if (!node)
        node = makeColouredNode(QSGGeometry::DrawTriangleStrip, 10);
    const qreal left = bandX();
    const qreal half = bandWidth() / 2;
    const std::array<qreal, 5> columns{0.0, left, left + half, left + 2 * half, qreal(w)};
    QSGGeometry::ColoredPoint2D *vertices = node->geometry()->vertexDataAsColoredPoint2D();
    for (size_t i = 0; i < columns.size(); ++i) {
        const qreal x = std::clamp(columns[i], 0.0, qreal(w));
        // Weighted by the clamped position, so a cut band keeps the right colour at the box's
        // edge. With width 200 and left -50, the columns fall at 0, 0, 0, 50, 200 with weights 1,
        // 1, 1, 0, 0; the zero-width quads draw nothing.
        const qreal weight = std::max(0.0, 1.0 - std::abs(x - (left + half)) / half);
        const QColor colour = mixed(m_baseColor, m_highlightColor, weight);
        setColouredVertex(vertices[2 * i], float(x), 0, colour);
        setColouredVertex(vertices[2 * i + 1], float(x), h, colour);
    }
    node->markDirty(QSGNode::DirtyGeometry);
    const bool blends = m_baseColor.alpha() < 255 || m_highlightColor.alpha() < 255;
    // The material is marked dirty only when blending really changes, not on every frame of the
    // sweep.
    if (node->material()->flags().testFlag(QSGMaterial::Blending) != blends) {
        node->material()->setFlag(QSGMaterial::Blending, blends);
        node->markDirty(QSGNode::DirtyMaterial);
    }
    return node;
}

} // namespace telvora
