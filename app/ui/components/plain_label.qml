import QtQuick
import Telvora

// Text that comes from outside the program (a playlist's channel names and
// categories, a server's error text) or is built from it. It is shown as plain
// text: markup in it shows as written, and never loads a picture or follows a
// link. It is shortened before layout (DisplayText.shortened), so a name
// megabytes long lays out as fast as a long one. Set `content`; `text` is what
// is drawn. Fonts, colours, eliding and wrapping are set as on any Text.
//
// A screen reader reads it as static text, as it reads a Label; where the item
// around it already says it (a card, a slide), set Accessible.ignored.
Text {
    property string content

    text: DisplayText.shortened(content)
    textFormat: Text.PlainText
    Accessible.role: Accessible.StaticText
    Accessible.name: text
}
