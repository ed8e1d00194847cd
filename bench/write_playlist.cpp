// write-playlist ENTRIES PATH: writes a generated playlist (see playlist_generator.h)
// for whole-process measurements such as catalogue_memory.sh.

#include "playlist_generator.h"

#include <QFile>
#include <cstdio>
#include <cstdlib>

int main(int argc, char **argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: write-playlist ENTRIES PATH\n");
        return 2;
    }
    QFile file(QString::fromLocal8Bit(argv[2]));
    const QByteArray playlist = bench::generatePlaylist(std::atoi(argv[1]));
    if (!file.open(QIODevice::WriteOnly) || file.write(playlist) != playlist.size()) {
        std::fprintf(stderr, "write-playlist: cannot write %s\n", argv[2]);
        return 2;
    }
    return 0;
}
