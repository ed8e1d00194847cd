import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// One row of the languages page: a red initial in a round avatar, the name, the
// channel count in green or "Coming Soon" in grey, and a chevron. A language
// that is coming soon takes no taps, no keys and no focus.
ItemDelegate {
    id: row
    required property var language
    property Item navigationScope: parent
    signal opened()

    readonly property bool opens: !language.isComingSoon

    enabled: opens
    focusPolicy: opens ? Qt.StrongFocus : Qt.NoFocus
    padding: 12
    onClicked: row.opened()
    Accessible.name: language.name + ", " + language.secondLine
    Accessible.onPressAction: if (opens) row.opened()
    Keys.onReturnPressed: row.opened()
    Keys.onEnterPressed: row.opened()
    Keys.onUpPressed: KeyboardNavigation.moveFocus(row, -1, navigationScope)
    Keys.onDownPressed: KeyboardNavigation.moveFocus(row, 1, navigationScope)

    background: Rectangle {
        color: AppTheme.darkTheme.card
        radius: 12
        border.width: row.visualFocus ? 2 : 1
        border.color: row.visualFocus ? AppTheme.darkTheme.primary : Qt.rgba(1, 1, 1, 0.1)
    }

    contentItem: RowLayout {
        spacing: 16
        Rectangle {
            Layout.preferredWidth: 40
            Layout.preferredHeight: 40
            radius: 20
            color: Qt.rgba(0.957, 0.263, 0.212, 0.2)
            PlainLabel {
                anchors.centerIn: parent
                content: row.language.initial
                color: "#F44336"
                font.pixelSize: 18
                font.bold: true
            }
        }
        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2
            PlainLabel {
                objectName: "languageName"
                Layout.fillWidth: true
                content: row.language.name
                color: "white"
                font.pixelSize: 16
                font.bold: true
            }
            PlainLabel {
                objectName: "languageSecondLine"
                Layout.fillWidth: true
                content: row.language.secondLine
                color: row.language.isComingSoon ? AppTheme.darkTheme.grey : "#4CAF50"
                font.pixelSize: 12
            }
        }
        MaterialIcon {
            name: "arrow_forward_ios"
            size: 16
            color: AppTheme.darkTheme.grey
        }
    }
}
