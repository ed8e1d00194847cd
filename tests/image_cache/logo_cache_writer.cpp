// Helper of tst_image_cache: fills a logo cache folder from a local server
// until it is killed. Arguments: the folder, the logos' address up to their
// number ("http://127.0.0.1:port/logo" for /logo0.png...), and the number of
// logos. Exits 0 when all have arrived.

#include "platform/image_cache/logo_cache.h"

#include <QGuiApplication>
#include <QUrl>

using namespace telvora::imagecache;

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4)
        return 2;
    LogoCacheConfig config;
    config.directory = args[1];
    LogoCache cache(config);
    const int count = args[3].toInt();
    int left = count;
    for (int i = 0; i < count; ++i)
        cache.request(QUrl(args[2] + QString::number(i) + QStringLiteral(".png")), {}, [&](const LogoResult &) {
            if (--left == 0)
                app.quit();
        });
    return left == 0 ? 0 : app.exec();
}
