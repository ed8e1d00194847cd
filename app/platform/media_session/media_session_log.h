#pragma once

#include <QLoggingCategory>

namespace telvora::mediasession {

// Diagnostics of the desktop media controls ("telvora.mediasession"): one line when
// they cannot be offered (no session bus, the name or object refused).
Q_DECLARE_LOGGING_CATEGORY(lcMediaSession)

} // namespace telvora::mediasession
