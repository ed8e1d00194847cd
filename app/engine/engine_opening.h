#pragma once

#include <QStringList>

namespace telvora::mpv {

// When libmpv is opened during start-up. Loading it and the ~200 libraries it
// links takes longer than everything else before the first frame, so it is
// opened after the first frame whenever that is safe: when the library file
// lies where the loader looks, a later failure is unlikely and still reported.
// Otherwise it is opened before any page is shown, so that a missing engine
// stops start-up at once.
enum class EngineOpening { BeforeRoot, AfterFirstFrame };

EngineOpening chooseEngineOpening(const QStringList &libraryNames);

} // namespace telvora::mpv
