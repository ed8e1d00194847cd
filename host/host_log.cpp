/*
 * Defines the logging category that the host's qCWarning calls use.
 */
#include "host_log.h"

namespace telvora::host {

Q_LOGGING_CATEGORY(lcHost, "telvora.host", QtWarningMsg)

} // namespace telvora::host
