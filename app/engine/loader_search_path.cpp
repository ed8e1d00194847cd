/*
 * Answers from the file system: a name with a slash is tested as it stands, and on Linux another
 * name is looked for in the directories that dlinfo reports, up to the first hit.
 */
#include "engine/loader_search_path.h"

#include <QDir>
#include <QFileInfo>
#include <cstddef>
#include <memory>

#if defined(Q_OS_LINUX)
#include <dlfcn.h>
#include <link.h>
#endif

namespace telvora {

bool loaderSearchPathHas(const QString &libraryFileName)
{
    if (libraryFileName.contains(u'/'))
        return QFileInfo::exists(libraryFileName);
#if defined(Q_OS_LINUX)
    void *program = dlopen(nullptr, RTLD_LAZY);
    Dl_serinfo size;
    if (!program || dlinfo(program, RTLD_DI_SERINFOSIZE, &size) != 0)
        return false;
    // The loader fills one block: the header, the directory entries, then their texts.
    auto block = std::make_unique<std::max_align_t[]>(size.dls_size / sizeof(std::max_align_t) + 1);
    auto *info = reinterpret_cast<Dl_serinfo *>(block.get());
    // The size request is repeated on the block itself because it writes the size and entry count
    // into the header, which RTLD_DI_SERINFO needs there before it fills in the entries.
    if (dlinfo(program, RTLD_DI_SERINFOSIZE, info) != 0 || dlinfo(program, RTLD_DI_SERINFO, info) != 0)
        return false;
    for (unsigned int i = 0; i < info->dls_cnt; ++i)
        if (QDir(QString::fromLocal8Bit(info->dls_serpath[i].dls_name)).exists(libraryFileName))
            return true;
#endif
    return false;
}

} // namespace telvora
