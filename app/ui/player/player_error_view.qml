import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The player area after the last attempt failed: icon, the two fixed texts and
// a Retry button in the theme's button style.
Item {
    id: view
    objectName: "errorView"

    readonly property themeData theme: AppTheme.darkTheme
    signal retryClicked()

    implicitWidth: column.implicitWidth
    implicitHeight: column.implicitHeight

    ColumnLayout {
        id: column
        anchors.centerIn: parent
        spacing: 12

        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "error_outline"
            size: 64
            color: "#F44336"
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Failed to load stream"
            color: "white"
            font: view.theme.titleMedium.fontWith(18, Font.Bold)
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "URL might be invalid or offline"
            color: "#BDBDBD"
            font: view.theme.bodyMedium.fontWith(14, Font.Normal)
        }
        Button {
            id: retry
            objectName: "retryButton"
            Accessible.onPressAction: clicked()
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            focusPolicy: Qt.TabFocus
            Keys.onReturnPressed: clicked()
            Keys.onEnterPressed: clicked()
            Accessible.name: "Retry"
            leftPadding: 20
            rightPadding: 20
            topPadding: 10
            bottomPadding: 10
            // The theme's raised button, not Material's default shape (radius 2).
            background: Rectangle {
                objectName: "retryButtonBackground"
                implicitHeight: 40
                radius: view.theme.raisedButtonRadius
                // Where the keys are (Tab).
                border.width: retry.visualFocus ? 2 : 0
                border.color: "white"
                color: retry.down ? Qt.darker(view.theme.raisedButtonBackground, 1.2)
                     : retry.hovered ? Qt.lighter(view.theme.raisedButtonBackground, 1.1)
                     : view.theme.raisedButtonBackground
            }
            contentItem: RowLayout {
                spacing: 8
                MaterialIcon { name: "refresh"; size: 20; color: view.theme.raisedButtonForeground }
                Label {
                    objectName: "retryLabel"
                    text: "Retry"
                    color: view.theme.raisedButtonForeground
                    font.family: view.theme.raisedButtonFont.family
                    font.weight: Font.Bold
                    font.pixelSize: 14
                }
            }
            onClicked: view.retryClicked()
        }
    }
}
