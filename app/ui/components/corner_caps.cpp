#include "corner_caps.h"

#include "coloured_geometry.h"

#include <QtMath>
#include <algorithm>

namespace telvora {

namespace {

// Segments of each quarter circle: enough for a smooth edge at card sizes.
constexpr int arcSegments = 8;
constexpr int verticesPerCorner = arcSegments + 2; // the corner point and the arc's points
constexpr int indicesPerCorner = arcSegments * 3;

struct Corner {
    float x, y; // the box's corner point
    float dx, dy; // towards the inside of the box
};

} // namespace

CornerCaps::CornerCaps(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void CornerCaps::setRadius(qreal radius)
{
    if (qFuzzyCompare(radius, m_radius))
        return;
    m_radius = radius;
    update();
    emit radiusChanged();
}

void CornerCaps::setColor(const QColor &colour)
{
    if (colour == m_color)
        return;
    m_color = colour;
    update();
    emit colorChanged();
}

void CornerCaps::setRoundBottom(bool round)
{
    if (round == m_roundBottom)
        return;
    m_roundBottom = round;
    update();
    emit roundBottomChanged();
}

void CornerCaps::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    update();
}

QSGNode *CornerCaps::updatePaintNode(QSGNode *old, UpdatePaintNodeData *)
{
    const float w = float(width());
    const float h = float(height());
    const float r = float(std::min({m_radius, width() / 2, height() / 2}));
    if (r <= 0 || m_color.alpha() == 0) {
        delete old;
        return nullptr;
    }
    QList<Corner> corners{{0, 0, 1, 1}, {w, 0, -1, 1}};
    if (m_roundBottom)
        corners += {{w, h, -1, -1}, {0, h, 1, -1}};
    const int vertexCount = int(corners.size()) * verticesPerCorner;
    // The node is kept while the number of corners stays; only its points change.
    auto *node = static_cast<QSGGeometryNode *>(old);
    if (node && node->geometry()->vertexCount() != vertexCount) {
        delete node;
        node = nullptr;
    }
    if (!node)
        node = makeColouredNode(QSGGeometry::DrawTriangles, vertexCount, int(corners.size()) * indicesPerCorner);
    // Each corner is a fan from the box's corner point over the quarter circle
    // between the corner's two edges.
    QSGGeometry::ColoredPoint2D *vertices = node->geometry()->vertexDataAsColoredPoint2D();
    quint16 *indices = node->geometry()->indexDataAsUShort();
    int v = 0;
    for (const Corner &corner : corners) {
        const int first = v;
        setColouredVertex(vertices[v++], corner.x, corner.y, m_color);
        const float cx = corner.x + corner.dx * r;
        const float cy = corner.y + corner.dy * r;
        for (int i = 0; i <= arcSegments; ++i) {
            // From the point on the corner's vertical edge to the one on its horizontal edge.
            const float angle = float(M_PI_2) * float(i) / arcSegments;
            setColouredVertex(vertices[v++], cx - corner.dx * r * std::cos(angle), cy - corner.dy * r * std::sin(angle), m_color);
        }
        for (int i = 0; i < arcSegments; ++i) {
            *indices++ = quint16(first);
            *indices++ = quint16(first + 1 + i);
            *indices++ = quint16(first + 2 + i);
        }
    }
    node->material()->setFlag(QSGMaterial::Blending, m_color.alpha() < 255);
    node->markDirty(QSGNode::DirtyGeometry | QSGNode::DirtyMaterial);
    return node;
}

} // namespace telvora
