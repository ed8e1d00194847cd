#pragma once

#include "engine/mpv_video_controller.h"

#include <QPointer>
#include <QQuickItem>
#include <memory>

namespace telvora::mpv {

class MpvCore;
class FrameRelay;

// Draws the picture of a video output through libmpv's OpenGL render API. The
// picture is fitted inside the item with its aspect ratio kept and centred;
// the rest of the item is left transparent for the black behind it. The render
// context is made and freed on the render thread, and the player's handle
// outlives it. Each new video frame costs one scene graph frame.
//
// When the item is left without a controller while the previous one's player
// is still being released, it goes on drawing that player until the release
// is over: libmpv's video output waits for each frame it hands over to be
// drawn, and a renderer that stopped drawing (or freed its render context
// while the output was still up) would hold the release back by up to 200 ms.
// Whatever covers the item meanwhile hides that picture.
//
// While holdsPicture is set, the last picture drawn stays in view after its
// video went (the stream ended, the player was released) until a picture of
// a video comes again, in place of black: the page keeps it under its
// indicator while it brings a dropped stream back.
class MpvVideoItem : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(telvora::mpv::MpvVideoController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(QRectF pictureRect READ pictureRect NOTIFY pictureRectChanged)
    Q_PROPERTY(bool hasFrame READ hasFrame NOTIFY hasFrameChanged)
    Q_PROPERTY(bool holdsPicture READ holdsPicture WRITE setHoldsPicture NOTIFY holdsPictureChanged)
public:
    explicit MpvVideoItem(QQuickItem *parent = nullptr);
    ~MpvVideoItem() override;

    MpvVideoController *controller() const { return m_controller; }
    void setController(MpvVideoController *controller);

    // Where the picture goes, in item coordinates: fitted inside, centred.
    QRectF pictureRect() const;
    // True once a frame of the current controller's video has been drawn,
    // since its player last began to load an address.
    bool hasFrame() const { return m_hasFrame; }
    bool holdsPicture() const { return m_holdsPicture; }
    void setHoldsPicture(bool holds);

    // Read by the render thread while the UI thread waits for it.
    std::shared_ptr<MpvCore> renderCore() const;
    QSize videoSize() const;
    QSize textureSize() const;

    // Fits a picture of the given size inside an area, aspect kept, centred.
    static QRectF fitInside(const QSizeF &picture, const QRectF &area);

    // Which frames the renderer reports as the current load's first: those
    // drawn in this epoch of the controller, where they count; until one is,
    // a player that loaded an earlier address shows black instead of it.
    struct FrameCount {
        quint64 epoch = 0;
        bool counts = true;
        bool hideUntilFrame = false;
    };

signals:
    void controllerChanged();
    void pictureRectChanged();
    void hasFrameChanged();
    void holdsPictureChanged();
    // The first frame of the current controller's video has been drawn.
    void frameRendered();

protected:
    QSGNode *updatePaintNode(QSGNode *node, UpdatePaintNodeData *data) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    friend class FrameRelay;
    void onFrameRendered(const MpvCore *core, quint64 epoch);
    FrameCount frameCount() const;
    void setHasFrame(bool hasFrame);
    void retire(MpvVideoController *previous);
    // The controller whose player is drawn: the current one, else the
    // previous one while its player is being released.
    MpvVideoController *drawnController() const;

    QPointer<MpvVideoController> m_controller;
    QPointer<MpvVideoController> m_retiring;
    std::shared_ptr<FrameRelay> m_relay;
    bool m_hasFrame = false;
    bool m_holdsPicture = false;
};

} // namespace telvora::mpv
