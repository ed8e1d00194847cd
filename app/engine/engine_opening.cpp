/*
 * Probes the file system for the names in order and stops at the first hit; an empty list gives
 * BeforeRoot.
 */
#include "engine/engine_opening.h"

#include "engine/loader_search_path.h"

#include <algorithm>

namespace telvora::mpv {

EngineOpening chooseEngineOpening(const QStringList &libraryNames)
{
    const bool inSearchPath = std::any_of(libraryNames.begin(), libraryNames.end(), loaderSearchPathHas);
    return inSearchPath ? EngineOpening::AfterFirstFrame : EngineOpening::BeforeRoot;
}

} // namespace telvora::mpv
