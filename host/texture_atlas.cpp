/*
 * Derives one atlas side length from the primary screen's pixel ratio and exports it through the
 * environment.
 */
#include "texture_atlas.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QtMath>

namespace telvora::host {

void sizeTextureAtlas()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const qreal pixelRatio = screen ? screen->devicePixelRatio() : 1.0;
    // qNextPowerOfTwo goes strictly above its argument, so the minus 1 keeps 1024 at 1024; a ratio
    // of 1.25 gives 1280, then 2048.
    const QByteArray side = QByteArray::number(qNextPowerOfTwo(quint32(qCeil(1024 * pixelRatio)) - 1));
    for (const char *name : {"QSG_ATLAS_WIDTH", "QSG_ATLAS_HEIGHT"}) {
        if (!qEnvironmentVariableIsSet(name))
            qputenv(name, side);
    }
}

} // namespace telvora::host
