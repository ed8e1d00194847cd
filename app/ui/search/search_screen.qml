import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import QtQuick.Layouts
import Telvora

// The full-window channel search: back button, query field and clear button in
// a black top bar, and below it the body that ChannelSearchDelegate works out.
// A tapped row closes the search and then opens the channel's player, so going
// back from the player leads to the page that opened the search.
Page {
    id: page
    objectName: "searchScreen"
    Accessible.name: "Search"

    readonly property themeData theme: AppTheme.darkTheme
    property alias delegate: search

    function close() { Navigator.pop() }
    // The search closes first, so the player opens on the page that opened the
    // search; the results, in the order shown, are the player's lineup.
    function openResult(channel) {
        const lineup = search.results.rowChannels()
        Navigator.pop()
        PlayerScreenFactory.navigate(page, channel, lineup)
    }

    ChannelSearchDelegate {
        id: search
    }

    background: Rectangle { color: "black" }
    Keys.onEscapePressed: page.close()
    Keys.onBackPressed: page.close()
    StackView.onActivated: field.forceActiveFocus()

    header: ToolBar {
        objectName: "searchBar"
        Material.background: "black"
        Material.foreground: "white"
        Material.elevation: 0
        RowLayout {
            anchors.fill: parent
            spacing: 0
            ToolButton {
                objectName: "backButton"
                Accessible.onPressAction: clicked()
                Accessible.name: "Back"
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { name: "arrow_back"; color: "white" }
                onClicked: page.close()
            }
            TextField {
                id: field
                objectName: "queryField"
                Layout.fillWidth: true
                text: search.query
                onTextEdited: search.query = text
                placeholderText: search.hintText
                Accessible.name: search.hintText
                placeholderTextColor: Qt.rgba(1, 1, 1, 0.54)
                color: "white"
                font.family: page.theme.bodyMedium.family
                font.pixelSize: 18
                font.weight: Font.Normal
                background: Item {}
                focus: true
                onAccepted: {
                    search.showResults()
                    field.focus = false
                    results.forceActiveFocus()
                }
                Keys.onDownPressed: results.moveBy(1)
                Keys.onEscapePressed: page.close()
            }
            ToolButton {
                objectName: "clearButton"
                Accessible.onPressAction: clicked()
                Accessible.name: "Clear"
                visible: search.showsClearButton
                focusPolicy: Qt.NoFocus
                contentItem: MaterialIcon { name: "close"; color: "white" }
                onClicked: {
                    search.clear()
                    field.forceActiveFocus()
                }
            }
        }
    }

    SearchPlaceholder {
        objectName: "emptyQueryView"
        anchors.fill: parent
        visible: search.body === ChannelSearchDelegate.EmptyQuery
        icon: "search"
        title: "Search for channels"
        subtitle: "Try searching by name or category"
    }

    SearchPlaceholder {
        objectName: "noMatchView"
        anchors.fill: parent
        visible: search.body === ChannelSearchDelegate.NoMatch
        icon: "search_off"
        title: "No channels found"
        subtitle: "Try a different search term"
    }

    ListView {
        id: results
        objectName: "resultList"
        anchors.fill: parent
        visible: search.body === ChannelSearchDelegate.ResultList
        model: search.results
        currentIndex: -1
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        keyNavigationEnabled: false
        leftMargin: 16
        rightMargin: 16
        topMargin: 16
        bottomMargin: 16
        ScrollBar.vertical: ScrollBar {}

        // Up and down move between channel rows, passing over headings and gaps;
        // above the first row the query field takes the keys again.
        function moveBy(step) {
            const next = search.results.nextRow(currentIndex, step)
            if (next >= 0) {
                currentIndex = next
                forceActiveFocus()
            } else if (step < 0) {
                currentIndex = -1
                field.forceActiveFocus()
            }
        }
        Keys.onUpPressed: moveBy(-1)
        Keys.onDownPressed: moveBy(1)
        Keys.onReturnPressed: if (search.results.isRow(currentIndex)) page.openResult(search.results.channelAt(currentIndex))
        Keys.onEnterPressed: if (search.results.isRow(currentIndex)) page.openResult(search.results.channelAt(currentIndex))
        Connections {
            target: search
            function onBodyChanged() { results.currentIndex = -1 }
        }

        delegate: SearchResultEntry {
            width: ListView.view.width - ListView.view.leftMargin - ListView.view.rightMargin
            selected: ListView.isCurrentItem && results.activeFocus
            onTapped: (channel) => page.openResult(channel)
        }
    }
}
