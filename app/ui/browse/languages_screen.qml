import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// The "Languages" tab: the four languages the application knows of. Malayalam
// opens the list of all playlist channels; the others are coming soon and do
// not react.
Item {
    id: page
    objectName: "languagesScreen"

    LanguagesScreenState {
        id: state
    }

    function openLanguage(name) {
        Navigator.push(Navigator.LanguageDetail, { language: name })
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 16
        spacing: 20

        Label {
            objectName: "languagesHeading"
            text: "Available Languages"
            color: "white"
            font.pixelSize: 24
            font.bold: true
        }

        ListView {
            id: list
            objectName: "languageList"
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 12
            model: state.languages
            keyNavigationEnabled: false
            delegate: LanguageRow {
                required property var modelData
                width: ListView.view.width
                language: modelData
                navigationScope: list
                onOpened: page.openLanguage(modelData.name)
            }
        }
    }
}
