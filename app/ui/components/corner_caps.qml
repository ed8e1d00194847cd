import QtQuick
import QtQuick.Shapes

// Rounds the corners of whatever lies below it in its parent by painting the
// parts outside the rounded corners in the colour the parent stands on.
// Rectangular clipping is all Qt Quick offers without shaders; this gives
// pictures and sweeps the same rounded shape as their box.
Item {
    id: caps
    property real radius: 12
    property color color: "#0F0F0F"
    property bool roundBottom: true // false: only the top corners are rounded

    anchors.fill: parent

    Repeater {
        model: caps.roundBottom ? 4 : 2
        delegate: Shape {
            required property int index
            readonly property bool isRight: index % 2 === 1
            readonly property bool isLower: index >= 2
            width: caps.radius; height: caps.radius
            x: isRight ? caps.width - caps.radius : 0
            y: isLower ? caps.height - caps.radius : 0
            transform: Scale {
                origin.x: caps.radius / 2; origin.y: caps.radius / 2
                xScale: isRight ? -1 : 1; yScale: isLower ? -1 : 1
            }
            ShapePath {
                strokeWidth: -1
                fillColor: caps.color
                startX: 0; startY: 0
                PathLine { x: caps.radius; y: 0 }
                PathArc { x: 0; y: caps.radius; radiusX: caps.radius; radiusY: caps.radius; direction: PathArc.Counterclockwise }
                PathLine { x: 0; y: 0 }
            }
        }
    }
}
