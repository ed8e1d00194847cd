// The floor for playback cost: the smallest Qt Quick window that plays an
// address with Qt Multimedia (MediaPlayer, AudioOutput, VideoOutput filling a
// window of 1280x720 or the given size), rendered with OpenGL like Telvora.
//   minimal_video_window URL [WIDTH HEIGHT]
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: minimal_video_window URL [WIDTH HEIGHT]\n");
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.rootContext()->setContextProperty(QStringLiteral("streamAddress"), QUrl(QString::fromLocal8Bit(argv[1])));
    engine.rootContext()->setContextProperty(QStringLiteral("windowWidth"), argc == 4 ? std::atoi(argv[2]) : 1280);
    engine.rootContext()->setContextProperty(QStringLiteral("windowHeight"), argc == 4 ? std::atoi(argv[3]) : 720);
    engine.loadData(R"(
        import QtQuick
        import QtMultimedia
        Window {
            visible: true; width: windowWidth; height: windowHeight; color: "black"; title: "minimal video"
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
