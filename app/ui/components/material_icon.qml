import QtQuick

// A glyph of the Material icon font, chosen by its ligature name ("home", "search").
Text {
    property string name
    property int size: 24

    text: name
    color: "white"
    font.family: "Telvora Glyphs" // the bundled Material icon font, under its own name
    font.pixelSize: size
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    renderType: Text.QtRendering
}
