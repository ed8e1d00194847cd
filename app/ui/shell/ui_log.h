#pragma once

#include <QLoggingCategory>

namespace telvora {

// Diagnostics of the user interface ("telvora.ui") that are not among the
// application's fixed console lines: a page that cannot be made or opened,
// fonts that are missing, a start that failed. Warnings are on by default;
// QT_LOGGING_RULES="telvora.ui.warning=false" silences them.
Q_DECLARE_LOGGING_CATEGORY(lcUi)

} // namespace telvora
