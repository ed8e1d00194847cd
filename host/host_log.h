#pragma once

#include <QLoggingCategory>

namespace telvora::host {

// Diagnostics of the host program and its native plug-ins ("telvora.host"):
// warnings are on by default, debug lines only when asked for.
Q_DECLARE_LOGGING_CATEGORY(lcHost)

} // namespace telvora::host
