import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The "About" tab: product, version and developer, the developer's website and
// the legal disclaimer. It has no top bar of its own; the home page frames it.
ScrollView {
    id: page
    objectName: "aboutScreen"

    readonly property themeData theme: AppTheme.darkTheme
    contentWidth: availableWidth

    AboutScreenState { id: state }

    ColumnLayout {
        width: page.availableWidth
        spacing: 0

        Item { Layout.preferredHeight: 40 }
        MaterialIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "info_outline"
            size: 80
            color: "white"
        }
        Item { Layout.preferredHeight: 20 }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Telvora"
            color: "white"
            font.family: page.theme.headlineLarge.family
            font.pixelSize: 32
            font.bold: true
        }
        Item { Layout.preferredHeight: 8 }
        Label {
            objectName: "versionText"
            Layout.alignment: Qt.AlignHCenter
            text: "Version 1.0.0"
            color: page.theme.grey
        }
        Item { Layout.preferredHeight: 40 }
        Label {
            Layout.alignment: Qt.AlignHCenter
            text: "Developed By"
            color: page.theme.grey
        }
        Item { Layout.preferredHeight: 8 }
        Label {
            objectName: "developerName"
            Layout.alignment: Qt.AlignHCenter
            text: state.developerName
            color: "white"
            font.family: page.theme.headlineMedium.family
            font.pixelSize: 24
            font.bold: true
        }
        Item { Layout.preferredHeight: 24 }
        Button {
            objectName: "visitWebsiteButton"
            Accessible.onPressAction: clicked()
            Layout.alignment: Qt.AlignHCenter
            text: "Visit Website"
            font: page.theme.raisedButtonFont
            leftPadding: 24
            rightPadding: 24
            contentItem: Label {
                text: "Visit Website"
                color: "white"
                font: page.theme.raisedButtonFont
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
            }
            background: Rectangle {
                implicitHeight: 40
                radius: 8
                color: parent.down ? Qt.darker(page.theme.primary, 1.2) : page.theme.primary
                border.color: "white"
                border.width: parent.visualFocus ? 2 : 0
            }
            onClicked: state.launchUrl()
        }
        Item { Layout.preferredHeight: 12 }
        Button {
            objectName: "legalDisclaimerButton"
            Accessible.onPressAction: clicked()
            text: "Legal Disclaimer"
            Layout.alignment: Qt.AlignHCenter
            leftPadding: 20
            rightPadding: 20
            contentItem: RowLayout {
                spacing: 8
                MaterialIcon { name: "gavel"; size: 18; color: "white" }
                Label { text: "Legal Disclaimer"; color: "white"; font: page.theme.raisedButtonFont }
            }
            background: Rectangle {
                implicitHeight: 40
                radius: 8
                color: parent.down ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                border.color: parent.visualFocus ? "white" : Qt.rgba(1, 1, 1, 0.24)
                border.width: parent.visualFocus ? 2 : 1
            }
            onClicked: disclaimer.open()
        }
        Item { Layout.preferredHeight: 32 }
    }

    LegalDisclaimerDialog { id: disclaimer }
}
