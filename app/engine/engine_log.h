#pragma once

#include <QLoggingCategory>

namespace telvora::mpv {

// Diagnostics of the media engine ("telvora.engine"), such as why libmpv
// could not be loaded. Only warnings are on by default.
Q_DECLARE_LOGGING_CATEGORY(lcEngine)

} // namespace telvora::mpv
