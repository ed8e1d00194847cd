import QtQuick

// Rounds the corners of whatever lies below it in its parent by painting the
// parts outside the rounded corners in the colour the parent stands on. The
// parent must clip: the caps are the inside of a rounded frame whose rest lies
// outside the parent, where the clip cuts it away. One plain rectangle, so that
// all caps of a page are drawn together and cost only their corners' pixels.
Item {
    id: caps
    property real radius: 12
    property color color: "#0F0F0F"
    property bool roundBottom: true // false: only the top corners are rounded

    anchors.fill: parent

    Rectangle {
        // The frame's inner edge is the parent's outline with rounded corners;
        // with square bottom corners it reaches past the parent's bottom.
        anchors.fill: parent
        anchors.margins: -caps.radius
        anchors.bottomMargin: caps.roundBottom ? -caps.radius : -2 * caps.radius
        radius: 2 * caps.radius
        color: "transparent"
        border.width: caps.radius
        border.color: caps.color
        antialiasing: false // the same hard edge as the pictures' rectangular clip
    }
}
