import QtQuick
import Telvora

// Draws, outside the window's visible area, channel cards, banner slides and
// the home page's fonts with every printable ASCII character. The
// renderer pays its first-use costs (shader variants, glyph caches, textures)
// here rather than in the frame that first shows the loaded home page; the
// caches belong to the window and outlive this item. It is made between frames
// after the page's first frame, so that frame does not wait for it. Nothing of
// it is seen, focused or operated.
Loader {
    id: warmUp
    readonly property themeData theme: AppTheme.darkTheme
    readonly property string printable: " !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
    property channel sample

    x: -10000
    asynchronous: true
    enabled: false

    sourceComponent: Column {
        // Several of each: the QML engine compiles a binding to machine code
        // the third time it runs, so the page's cards and slides start with
        // compiled bindings instead of compiling them while the page is made.
        Repeater {
            model: 4
            delegate: ChannelCard { channel: warmUp.sample; width: 152; height: 180; Accessible.ignored: true }
        }
        Repeater {
            model: 3
            delegate: BannerSlide { channel: warmUp.sample; width: 1152; height: 220; Accessible.ignored: true }
        }
        // A card's logo placeholder, shown and fading out (the sample card shows its icon).
        Repeater {
            model: [1, 0.5]
            delegate: LightSweep {
                required property real modelData
                width: 140; height: 100
                opacity: modelData
                baseColor: "#424242"
                highlightColor: "#616161"
            }
        }
        Repeater {
            // The fonts of the cards, the slides and the rows' headings.
            model: [warmUp.theme.titleMedium.fontWith(14, Font.Bold),
                    warmUp.theme.bodyMedium.fontWith(10, warmUp.theme.bodyMedium.weight),
                    warmUp.theme.titleMedium.font,
                    warmUp.theme.bodyMedium.font,
                    Qt.font({ pixelSize: 12 }),
                    Qt.font({ pixelSize: 10, bold: true }),
                    Qt.font({ pixelSize: 22, bold: true })]
            delegate: Text {
                required property font modelData
                text: warmUp.printable
                font: modelData
                Accessible.ignored: true
            }
        }
    }
}
