#pragma once

#include <QColor>
#include <QSGGeometry>
#include <QSGGeometryNode>
#include <QSGVertexColorMaterial>

namespace telvora {

// A scene-graph node of flat, per-vertex coloured triangles. Every such node
// of a page shares one material kind, so the renderer draws them together in
// one batch instead of one draw call each (which a clipped rectangle costs).
inline QSGGeometryNode *makeColouredNode(QSGGeometry::DrawingMode mode, int vertexCount, int indexCount = 0)
{
    auto *node = new QSGGeometryNode;
    auto *geometry = new QSGGeometry(QSGGeometry::defaultAttributes_ColoredPoint2D(), vertexCount, indexCount);
    geometry->setDrawingMode(mode);
    node->setGeometry(geometry);
    node->setMaterial(new QSGVertexColorMaterial);
    node->setFlags(QSGNode::OwnsGeometry | QSGNode::OwnsMaterial);
    return node;
}

// Sets a vertex to a position and a colour (premultiplied, as the material expects).
inline void setColouredVertex(QSGGeometry::ColoredPoint2D &vertex, float x, float y, const QColor &colour)
{
    const float alpha = colour.alphaF();
    vertex.set(x, y, uchar(colour.red() * alpha), uchar(colour.green() * alpha), uchar(colour.blue() * alpha),
               uchar(colour.alpha()));
}

} // namespace telvora
