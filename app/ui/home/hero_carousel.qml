import QtQuick
import Telvora

// The banner carousel: one slide per featured channel, 220 high, each page 0.9
// of the width so the neighbours' edges show, endless both ways. It moves on to
// the next page every 5 seconds (800 ms, fast out, slow in); a press holds it,
// and while `covered` it stays put. The centre page is shown at full size and
// the pages beside it smaller. Slides can be dragged sideways by touch, mouse
// or stylus (not by trackpad, unlike the page's other lists) and snap to a page.
Item {
    id: carousel
    objectName: "heroCarousel"
    required property ChannelListModel model
    // Another page lies over the one that shows the carousel.
    property bool covered: false
    property alias currentIndex: view.currentIndex
    property alias paging: paging
    // lineup: the carousel's channels, in order.
    signal channelTapped(channel channel, var lineup)

    readonly property real pageWidth: width * 0.9
    // From one page's centre to the next: a neighbour, shown smaller, meets
    // the centre page's edge, so its inner edge shows beside it.
    readonly property real spacing: pageWidth * (2 - paging.enlargeFactor) / 2

    implicitHeight: 220

    CarouselState {
        id: paging
        count: view.count
        covered: carousel.covered
        pressed: pressWatch.active || view.dragging
        onAdvance: {
            if (view.moving || step.running)
                return;
            step.from = view.offset;
            step.to = view.offset - 1;
            step.restart();
        }
    }

    PathView {
        id: view
        objectName: "carouselView"
        anchors.fill: parent
        model: carousel.model
        clip: true
        pathItemCount: 3
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightRangeMode: PathView.StrictlyEnforceRange
        snapMode: PathView.SnapOneItem
        highlightMoveDuration: paging.animationDuration
        maximumFlickVelocity: 4000
        ScrollBehavior.dragDevices: [ScrollBehavior.Touch, ScrollBehavior.Mouse, ScrollBehavior.Stylus]
        focus: true
        Keys.onLeftPressed: decrementCurrentIndex()
        Keys.onRightPressed: incrementCurrentIndex()

        path: Path {
            startX: view.width / 2 - carousel.spacing * 1.5
            startY: view.height / 2
            PathLine { x: view.width / 2 + carousel.spacing * 1.5; y: view.height / 2 }
        }

        delegate: Item {
            id: page
            required property var channel
            required property int index
            width: carousel.pageWidth
            height: view.height
            // Full size at the centre, shrinking with the distance from it:
            // one place away, by the enlargement factor.
            scale: 1 - paging.enlargeFactor
                   * Math.min(1.5, Math.abs(x + width / 2 - view.width / 2) / carousel.spacing)
            z: scale

            BannerSlide {
                objectName: "slide_" + page.index
                anchors.fill: parent
                anchors.leftMargin: 5
                anchors.rightMargin: 5
                channel: page.channel
                focus: PathView.isCurrentItem
                onTap: carousel.channelTapped(page.channel, carousel.model.toList())
            }
        }
    }

    NumberAnimation {
        id: step
        target: view
        property: "offset"
        duration: paging.animationDuration
        easing.type: Easing.BezierSpline
        easing.bezierCurve: paging.animationCurve
    }

    // Above the slides, so it sees every press on the carousel first; its
    // grab is passive, so the press still reaches the slide or the drag.
    Item {
        anchors.fill: parent
        PointHandler {
            id: pressWatch
            target: null
        }
    }

    Component.onCompleted: paging.start()
}
