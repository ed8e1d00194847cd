// The floor for playback cost: the smallest Qt Quick window that plays an
// address with Qt Multimedia (MediaPlayer, AudioOutput, VideoOutput filling a
// 1280x720 window), rendered with OpenGL like Telvora.
//   minimal_video_window URL
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>
#include <cstdio>

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: minimal_video_window URL\n");
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("streamAddress"), QUrl(QString::fromLocal8Bit(argv[1])));
    engine.loadData(R"(
        import QtQuick
        import QtMultimedia
        Window {
            visible: true; width: 1280; height: 720; color: "black"; title: "minimal video"
            MediaPlayer {
                source: streamAddress
                audioOutput: AudioOutput {}
                videoOutput: output
                Component.onCompleted: play()
            }
            VideoOutput { id: output; anchors.fill: parent }
        })");
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
