import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Telvora

// The fixed bottom navigation bar: four tabs of equal width, labels always shown,
// black background, the selected tab in the accent colour and the others grey.
Rectangle {
    id: bar
    property int currentIndex: 0
    signal tabSelected(int index)

    readonly property themeData theme: AppTheme.darkTheme
    readonly property var tabs: [
        { icon: "home", label: "Home" },
        { icon: "category", label: "Categories" },
        { icon: "language", label: "Languages" },
        { icon: "info_outline", label: "About" }
    ]

    implicitHeight: 56
    color: "black"

    RowLayout {
        anchors.fill: parent
        spacing: 0
        Repeater {
            model: bar.tabs
            delegate: ItemDelegate {
                id: tab
                required property var modelData
                required property int index
                readonly property bool selected: index === bar.currentIndex
                readonly property color tint: selected ? bar.theme.primary : bar.theme.grey
                objectName: "tab_" + modelData.label
                Layout.fillWidth: true
                Layout.preferredWidth: 1
                Layout.fillHeight: true
                Accessible.name: modelData.label
                Accessible.onPressAction: bar.tabSelected(index)
                onClicked: bar.tabSelected(index)
                contentItem: Column {
                    spacing: 2
                    MaterialIcon {
                        anchors.horizontalCenter: parent.horizontalCenter
                        name: tab.modelData.icon
                        color: tab.tint
                    }
                    Label {
                        anchors.horizontalCenter: parent.horizontalCenter
                        text: tab.modelData.label
                        color: tab.tint
                        font.pixelSize: 12
                    }
                }
            }
        }
    }
}
