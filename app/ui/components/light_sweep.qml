import QtQuick

// A loading placeholder: a box in the base colour across which a band in the
// highlight colour sweeps from left to right, once every 1.5 seconds, while the
// box is visible.
Rectangle {
    id: sweep
    property color baseColor: "#212121"
    property color highlightColor: "#424242"
    property int period: 1500

    color: baseColor
    clip: true

    Rectangle {
        id: band
        objectName: "sweepBand"
        width: Math.max(sweep.width * 0.5, 1)
        height: sweep.height
        x: -width
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: Qt.rgba(sweep.highlightColor.r, sweep.highlightColor.g, sweep.highlightColor.b, 0) }
            GradientStop { position: 0.5; color: sweep.highlightColor }
            GradientStop { position: 1.0; color: Qt.rgba(sweep.highlightColor.r, sweep.highlightColor.g, sweep.highlightColor.b, 0) }
        }
        NumberAnimation on x {
            objectName: "sweepAnimation"
            from: -band.width
            to: sweep.width
            duration: sweep.period
            loops: Animation.Infinite
            running: sweep.visible && sweep.width > 0
        }
    }
}
