#include "engine/mpv_video_item.h"

#include "engine/libmpv.h"
#include "engine/mpv_core.h"

#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QOpenGLFunctions>
#include <QQuickOpenGLUtils>
#include <QQuickWindow>
#include <QSGSimpleTextureNode>
#include <QtQuick/qsgtexture_platform.h>

namespace telvora::mpv {

// Carries news from libmpv's and the render thread to the item on the UI
// thread. It lives on the UI thread and is shared by the item and its node;
// whichever lets go last has it deleted there.
class FrameRelay : public QObject {
public:
    explicit FrameRelay(MpvVideoItem *item) : m_item(item) {}

    static std::shared_ptr<FrameRelay> create(MpvVideoItem *item)
    {
        return std::shared_ptr<FrameRelay>(new FrameRelay(item), [](FrameRelay *relay) { relay->deleteLater(); });
    }

    // From any thread.
    void requestUpdate()
    {
        QMetaObject::invokeMethod(this, [this] {
            if (m_item)
                m_item->update();
        }, Qt::QueuedConnection);
    }

    void reportFrame(const MpvCore *core, quint64 epoch)
    {
        QMetaObject::invokeMethod(this, [this, core, epoch] {
            if (m_item)
                m_item->onFrameRendered(core, epoch);
        }, Qt::QueuedConnection);
    }

private:
    QPointer<MpvVideoItem> m_item; // read on the UI thread only
};

namespace {

void *glProcAddress(void *, const char *name)
{
    QOpenGLContext *context = QOpenGLContext::currentContext();
    return context ? reinterpret_cast<void *>(context->getProcAddress(name)) : nullptr;
}

void onRenderUpdate(void *relay)
{
    static_cast<FrameRelay *>(relay)->requestUpdate();
}

// The item's scene graph node, on the render thread. libmpv draws into the
// node's own framebuffer just before the window renders, once per update of
// the item. The node holds the render context and, with it, a share of the
// handle, so that the handle is destroyed only after the context.
class MpvVideoNode final : public QObject, public QSGSimpleTextureNode {
public:
    MpvVideoNode(QQuickWindow *window, std::shared_ptr<FrameRelay> relay) : m_window(window), m_relay(std::move(relay))
    {
        setFiltering(QSGTexture::Linear);
        connect(window, &QQuickWindow::beforeRendering, this, &MpvVideoNode::render, Qt::DirectConnection);
    }

    ~MpvVideoNode() override { freeContext(); }

    // While the UI thread waits: take over what the item shows now.
    void synchronize(std::shared_ptr<MpvCore> core, const QSize &textureSize, const QSize &videoSize,
                     const QRectF &pictureRect, const QRectF &area, bool holdPicture, const MpvVideoItem::FrameCount &count)
    {
        // The picture goes (its stream ended, its player was released or
        // loads another address): keep the framebuffer it is in before
        // anything else is drawn there.
        if (m_showsPicture && (core != m_core || videoSize.isEmpty() || count.epoch != m_count.epoch)) {
            m_held = {std::move(m_framebuffer), std::move(m_texture), m_videoSize};
            m_showsPicture = false;
        }
        if (core != m_core) {
            freeContext();
            m_core = std::move(core);
            m_contextFailed = false;
            m_frameReported = false;
        }
        if (count.epoch != m_count.epoch)
            m_frameReported = false;
        m_count = count;
        m_hasVideo = !videoSize.isEmpty();
        if (m_hasVideo)
            m_videoSize = videoSize;
        if (!m_framebuffer || m_framebuffer->size() != textureSize) {
            m_framebuffer = std::make_unique<QOpenGLFramebufferObject>(textureSize);
            m_texture.reset(QNativeInterface::QSGOpenGLTexture::fromNative(m_framebuffer->texture(), m_window, textureSize));
        }
        if (m_showsPicture)
            m_held = {}; // a new picture is in view
        const bool showHeld = holdPicture && m_held.framebuffer;
        setTexture(showHeld ? m_held.texture.get() : m_texture.get());
        setRect(showHeld ? MpvVideoItem::fitInside(m_held.videoSize, area) : pictureRect);
        m_renderPending = true;
    }

private:
    void render()
    {
        if (!m_renderPending)
            return;
        m_renderPending = false;
        m_window->beginExternalCommands();
        QQuickOpenGLUtils::resetOpenGLState();
        if (m_core && !m_context && !m_contextFailed)
            createContext();
        if (m_context)
            drawFrame();
        else
            clear();
        QQuickOpenGLUtils::resetOpenGLState();
        m_window->endExternalCommands();
        markDirty(QSGNode::DirtyMaterial);
    }

    void drawFrame()
    {
        const bool newFrame = api().render_context_update(m_context) & MPV_RENDER_UPDATE_FRAME;
        mpv_opengl_fbo fbo{int(m_framebuffer->handle()), m_framebuffer->width(), m_framebuffer->height(), 0};
        int flipY = 0;
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_OPENGL_FBO, &fbo},
            {MPV_RENDER_PARAM_FLIP_Y, &flipY},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        api().render_context_render(m_context, params);
        // A new frame drawn once the load's address is loaded is that load's
        // first; only a drawing without its controller's count waits for the
        // picture's size, which comes through the UI thread.
        if (newFrame && m_count.counts && (m_hasVideo || m_count.epoch != 0) && !m_frameReported) {
            m_frameReported = true;
            m_relay->reportFrame(m_core.get(), m_count.epoch);
        } else if (m_count.hideUntilFrame && !m_frameReported) {
            // libmpv is drawn as ever (its output waits for its frames to
            // be taken), but the item it left is not shown.
            clear();
            return;
        }
        if (newFrame && m_hasVideo)
            m_showsPicture = true;
    }

    void clear()
    {
        m_framebuffer->bind();
        QOpenGLFunctions *gl = QOpenGLContext::currentContext()->functions();
        gl->glViewport(0, 0, m_framebuffer->width(), m_framebuffer->height());
        gl->glClearColor(0, 0, 0, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        m_framebuffer->bindDefault();
    }

    void createContext()
    {
        mpv_opengl_init_params gl{&glProcAddress, nullptr};
        mpv_render_param params[] = {
            {MPV_RENDER_PARAM_API_TYPE, const_cast<char *>(MPV_RENDER_API_TYPE_OPENGL)},
            {MPV_RENDER_PARAM_OPENGL_INIT_PARAMS, &gl},
            {MPV_RENDER_PARAM_INVALID, nullptr},
        };
        QOpenGLContext *current = QOpenGLContext::currentContext();
        if (current) {
            const auto *renderer = reinterpret_cast<const char *>(current->functions()->glGetString(GL_RENDERER));
            if (renderer && MpvCore::isSoftwareRenderer(QByteArray(renderer)))
                m_core->useCheapScaling();
        }
        if (!current || api().render_context_create(&m_context, m_core->handle(), params) < 0) {
            m_context = nullptr;
            m_contextFailed = true;
            m_core->reportRenderContext(MpvCore::RenderContext::Failed);
            return;
        }
        api().render_context_set_update_callback(m_context, &onRenderUpdate, m_relay.get());
        m_core->reportRenderContext(MpvCore::RenderContext::Ready);
    }

    void freeContext()
    {
        if (m_context) {
            // No more calls from libmpv once this returns; then the context goes.
            api().render_context_set_update_callback(m_context, nullptr, nullptr);
            api().render_context_free(m_context);
            m_context = nullptr;
            m_core->reportRenderContext(MpvCore::RenderContext::None);
        }
        m_core.reset();
    }

    // A picture kept after its video went, with the size of that video.
    struct HeldPicture {
        std::unique_ptr<QOpenGLFramebufferObject> framebuffer;
        std::unique_ptr<QSGTexture> texture;
        QSize videoSize;
    };

    QQuickWindow *m_window;
    std::shared_ptr<FrameRelay> m_relay;
    std::shared_ptr<MpvCore> m_core;
    mpv_render_context *m_context = nullptr;
    std::unique_ptr<QOpenGLFramebufferObject> m_framebuffer;
    std::unique_ptr<QSGTexture> m_texture;
    HeldPicture m_held;
    QSize m_videoSize; // of the picture in the framebuffer
    bool m_renderPending = false;
    bool m_contextFailed = false;
    bool m_hasVideo = false;
    MpvVideoItem::FrameCount m_count;
    bool m_frameReported = false;
    bool m_showsPicture = false; // the framebuffer holds a picture of the current video
};

} // namespace

MpvVideoItem::MpvVideoItem(QQuickItem *parent) : QQuickItem(parent), m_relay(FrameRelay::create(this))
{
    setFlag(ItemHasContents);
}

MpvVideoItem::~MpvVideoItem() = default;

void MpvVideoItem::setHoldsPicture(bool holds)
{
    if (std::exchange(m_holdsPicture, holds) == holds)
        return;
    emit holdsPictureChanged();
    update();
}

void MpvVideoItem::setController(MpvVideoController *controller)
{
    if (m_controller == controller)
        return;
    if (m_controller)
        disconnect(m_controller, nullptr, this, nullptr);
    retire(controller ? nullptr : m_controller.data());
    m_controller = controller;
    if (controller) {
        connect(controller, &MpvVideoController::activeChanged, this, [this] {
            setHasFrame(false);
            update();
        });
        connect(controller, &MpvVideoController::loadStarted, this, [this] {
            setHasFrame(false);
            update();
        });
        connect(controller, &MpvVideoController::videoSizeChanged, this, [this] {
            emit pictureRectChanged();
            update();
        });
        connect(controller, &QObject::destroyed, this, [this] { setController(nullptr); });
    }
    setHasFrame(false);
    emit controllerChanged();
    emit pictureRectChanged();
    update();
}

QRectF MpvVideoItem::fitInside(const QSizeF &picture, const QRectF &area)
{
    if (picture.isEmpty() || area.isEmpty())
        return area;
    const QSizeF fitted = picture.scaled(area.size(), Qt::KeepAspectRatio);
    return QRectF(area.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

QRectF MpvVideoItem::pictureRect() const
{
    return fitInside(videoSize(), QRectF(QPointF(0, 0), size()));
}

void MpvVideoItem::retire(MpvVideoController *previous)
{
    if (m_retiring)
        disconnect(m_retiring, nullptr, this, nullptr);
    m_retiring = previous && previous->isActive() ? previous : nullptr;
    if (!m_retiring)
        return;
    // A destroyed controller has already gone from the pointer, and its
    // connections with it.
    const auto letGo = [this] {
        if (m_retiring && m_retiring->isActive())
            return;
        if (m_retiring)
            disconnect(m_retiring, nullptr, this, nullptr);
        m_retiring = nullptr;
        emit pictureRectChanged();
        update();
    };
    connect(m_retiring, &MpvVideoController::activeChanged, this, letGo);
    connect(m_retiring, &QObject::destroyed, this, letGo);
}

MpvVideoController *MpvVideoItem::drawnController() const
{
    return m_controller ? m_controller.data() : m_retiring.data();
}

std::shared_ptr<MpvCore> MpvVideoItem::renderCore() const
{
    const MpvVideoController *drawn = drawnController();
    return drawn ? drawn->core() : nullptr;
}

QSize MpvVideoItem::videoSize() const
{
    // A released player's picture keeps its size to its end: a resize would
    // make libmpv draw it again, larger, for nothing.
    const MpvVideoController *drawn = drawnController();
    return drawn ? drawn->videoSize() : QSize();
}

QSize MpvVideoItem::textureSize() const
{
    // The picture area in device pixels, but never more pixels than the video
    // has: a smaller picture is drawn at its own size and scaled up by the
    // scene graph, which spares libmpv most of its work.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    QSize pixels = (pictureRect().size() * ratio).toSize().expandedTo(QSize(1, 1));
    const QSize video = videoSize();
    if (!video.isEmpty() && video.width() < pixels.width() && video.height() < pixels.height())
        pixels = video;
    return pixels;
}

QSGNode *MpvVideoItem::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    if (width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<MpvVideoNode *>(oldNode);
    if (!node)
        node = new MpvVideoNode(window(), m_relay);
    node->synchronize(renderCore(), textureSize(), videoSize(), pictureRect(), QRectF(QPointF(0, 0), size()), m_holdsPicture,
                      frameCount());
    return node;
}

void MpvVideoItem::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.size() != oldGeometry.size()) {
        emit pictureRectChanged();
        update();
    }
}

MpvVideoItem::FrameCount MpvVideoItem::frameCount() const
{
    if (!m_controller)
        return {};
    return {m_controller->frameEpoch(), m_controller->framesShowThisLoad(), m_controller->mayShowAnEarlierLoad() && !m_hasFrame};
}

void MpvVideoItem::onFrameRendered(const MpvCore *core, quint64 epoch)
{
    if (core && m_controller && core == m_controller->core().get() && epoch == m_controller->frameEpoch())
        setHasFrame(true);
}

void MpvVideoItem::setHasFrame(bool hasFrame)
{
    if (std::exchange(m_hasFrame, hasFrame) == hasFrame)
        return;
    emit hasFrameChanged();
    if (hasFrame) {
        if (m_controller)
            m_controller->noteFrameDrawn();
        emit frameRendered();
    }
}

} // namespace telvora::mpv
