/*
 * Defines lcUi with debug and info messages disabled by default.
 */
#include "ui/shell/ui_log.h"

namespace telvora {

Q_LOGGING_CATEGORY(lcUi, "telvora.ui", QtWarningMsg)

} // namespace telvora
