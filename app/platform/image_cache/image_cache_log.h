#pragma once

#include <QLoggingCategory>

namespace telvora::imagecache {

// Diagnostics of the logo cache ("telvora.imagecache"). Only warnings are on by
// default; a logo that fails to load is logged at debug level, never louder.
Q_DECLARE_LOGGING_CATEGORY(lcImageCache)

} // namespace telvora::imagecache
