/*
 * Defines the category with debug messages off unless logging rules enable them.
 */
#include "platform/media_session/media_session_log.h"

namespace telvora::mediasession {

Q_LOGGING_CATEGORY(lcMediaSession, "telvora.mediasession", QtInfoMsg)

} // namespace telvora::mediasession
