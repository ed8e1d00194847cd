import QtQuick
import QtQuick.Controls
import Telvora

// The home tab: "No channels found" for an empty catalogue; otherwise a
// vertical list that bounces at its ends, holding the featured carousel (when
// there are featured channels), a 20-unit gap and one row per category. The
// list is clipped to the body, so scrolled content never shows under the top
// bar's transparent background or the bottom bar. Up and down move between
// the rows; a row that takes the focus any other way (Tab) is scrolled to too.
FocusScope {
    id: content
    objectName: "homeContent"
    required property HomeScreenState homeState
    property bool covered: false
    // lineup: the channels of the carousel or row the card is in, in order.
    signal channelTapped(channel channel, var lineup)

    Text {
        objectName: "noChannels"
        anchors.centerIn: parent
        visible: content.homeState.isEmpty
        text: "No channels found"
        font: AppTheme.darkTheme.bodyMedium.font
        color: AppTheme.darkTheme.bodyMedium.color
    }

    ListView {
        id: rows
        objectName: "homeRows"
        anchors.fill: parent
        visible: !content.homeState.isEmpty
        clip: true
        boundsBehavior: Flickable.DragAndOvershootBounds
        model: content.homeState.isEmpty ? null : content.homeState.categories
        focus: true
        keyNavigationEnabled: true
        cacheBuffer: 400

        header: Column {
            width: rows.width
            Loader {
                objectName: "carouselSlot"
                width: parent.width
                active: content.homeState.featured.count > 0
                visible: active
                sourceComponent: HeroCarousel {
                    model: content.homeState.featured
                    covered: content.covered
                    onChannelTapped: (channel, lineup) => content.channelTapped(channel, lineup)
                }
            }
            Item { objectName: "carouselGap"; width: 1; height: 20 }
        }

        // title and channels come from the model's roles of the same names.
        delegate: CategorySection {
            required property int index
            objectName: "section_" + title
            width: ListView.view.width
            focus: ListView.isCurrentItem
            onActiveFocusChanged: if (activeFocus) rows.currentIndex = index
            // A row is made at y 0 and placed after; only the first belongs there.
            cardsInView: (index === 0 || y > 0) && y + row.y < rows.contentY + rows.height
                         && y + height > rows.contentY
            onChannelTapped: (channel, lineup) => content.channelTapped(channel, lineup)
        }
    }
}
