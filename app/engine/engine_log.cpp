/*
 * Defines the engine's category; its debug and info output starts switched off.
 */
#include "engine/engine_log.h"

namespace telvora::mpv {

Q_LOGGING_CATEGORY(lcEngine, "telvora.engine", QtWarningMsg)

} // namespace telvora::mpv
