// The floor for start-up: the smallest Qt Quick Material window with one text,
// rendered with OpenGL like Telvora.
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QQuickStyle::setStyle(QStringLiteral("Material"));
    QQmlApplicationEngine engine;
    engine.loadData(R"(
        import QtQuick
        import QtQuick.Controls
        import QtQuick.Controls.Material
        ApplicationWindow {
            visible: true; width: 1120; height: 720; title: "minimal"
            Material.theme: Material.Dark
            Label { anchors.centerIn: parent; text: "Telvora"; font.pixelSize: 32 }
        })");
    return app.exec();
}
