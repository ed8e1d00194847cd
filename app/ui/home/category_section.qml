import QtQuick
import QtQuick.Controls
import Telvora

// One category of the home page: its heading ("Others" for the empty
// category) with a "See all" label that does nothing, and a sideways row of
// channel cards, 180 high, whose cards are made as they come into view.
// Left and right, Tab and Shift+Tab move between the cards (Tab leaves the
// row after its last card), Enter opens the focused one; a card that takes
// the focus any other way becomes the row's current card, so the row scrolls
// it into view. A horizontal wheel and Shift with the
// wheel scroll the row; the wheel alone scrolls the page.
FocusScope {
    id: section
    required property string title
    required property ChannelListModel channels
    // lineup: the row's channels, in order.
    signal channelTapped(channel channel, var lineup)

    readonly property themeData theme: AppTheme.darkTheme
    property alias row: cards
    // Whether the row of cards lies in the page's view. The cards are made
    // when it first does, not when the heading alone shows, and are kept from
    // then on, so a row keeps its place when it leaves the view and comes back.
    property bool cardsInView: true
    property bool cardsMade: false
    Binding on cardsMade { when: section.cardsInView; value: true; restoreMode: Binding.RestoreNone }

    Accessible.role: Accessible.List
    Accessible.name: section.title

    implicitHeight: heading.height + 8 + cards.height + 16

    Item {
        id: heading
        objectName: "sectionHeading"
        anchors { left: parent.left; right: parent.right; leftMargin: 16; rightMargin: 16 }
        height: Math.max(titleText.implicitHeight, seeAll.implicitHeight)
        PlainLabel {
            id: titleText
            objectName: "sectionTitle"
            anchors { left: parent.left; right: seeAll.left; rightMargin: 8; verticalCenter: parent.verticalCenter }
            content: section.title
            Accessible.role: Accessible.Heading
            Accessible.name: text
            font: section.theme.titleMedium.font
            color: section.theme.titleMedium.color
            elide: Text.ElideRight
        }
        Text {
            id: seeAll
            objectName: "seeAll"
            anchors { right: parent.right; verticalCenter: parent.verticalCenter }
            text: "See all"
            Accessible.role: Accessible.StaticText
            Accessible.name: text
            color: section.theme.primary
            font.pixelSize: 12
        }
    }

    ListView {
        id: cards
        objectName: "categoryRow"
        anchors { left: parent.left; right: parent.right; top: heading.bottom; topMargin: 8 }
        height: 180
        orientation: ListView.Horizontal
        leftMargin: 16
        rightMargin: 4
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: section.cardsMade ? section.channels : null
        focus: true
        keyNavigationEnabled: true
        activeFocusOnTab: true
        reuseItems: true
        // Cards are made as they come into view, not ahead: a card costs well
        // under a frame, while a row's cache of hidden cards, made while the
        // page scrolls, made the rows' first frames late.
        cacheBuffer: 0
        // channel comes from the model's role of that name.
        delegate: ChannelCard {
            id: card
            required property int index
            height: ListView.view.height
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) cards.currentIndex = index
            // Tab goes on along the row, to cards not made yet too, before it
            // leaves the row.
            Keys.onTabPressed: (event) => {
                if (index < cards.count - 1)
                    cards.incrementCurrentIndex()
                else
                    event.accepted = KeyboardNavigation.leaveScope(card, cards, true)
            }
            Keys.onBacktabPressed: (event) => {
                if (index > 0)
                    cards.decrementCurrentIndex()
                else
                    event.accepted = KeyboardNavigation.leaveScope(card, cards, false)
            }
            onTap: section.channelTapped(card.channel, section.channels.toList())
        }
    }

    SidewaysWheel { target: cards }
}
