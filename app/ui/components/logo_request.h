#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QSize>

namespace telvora {

// The size to ask the logo provider for, for a logo drawn in an area of a
// given size: the area itself, so the picture is decoded for as many pixels
// as it is drawn at. Sizes are in units; the Image multiplies its sourceSize
// by its window's device pixel ratio before asking, so the decode is in
// device pixels, the scale factor included.
class LogoRequest : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // Each side is rounded up to a multiple of this many units: a window being
    // resized asks again only at each step, and the memory cache holds few
    // sizes of one logo.
    static constexpr int step = 16;

    using QObject::QObject;

    // The request for an area of `width` by `height` units; an empty size
    // (not laid out yet) when either side is not positive, to ask nothing
    // rather than the picture's own size.
    Q_INVOKABLE static QSize sizeFor(qreal width, qreal height);
};

} // namespace telvora
