/*
 * Defines the logging category that the image cache writes to.
 */
#include "platform/image_cache/image_cache_log.h"

namespace telvora::imagecache {

Q_LOGGING_CATEGORY(lcImageCache, "telvora.imagecache", QtWarningMsg)

} // namespace telvora::imagecache
