#pragma once

#include <QLoggingCategory>

namespace telvora {

// Diagnostics of the channel catalogue ("telvora.catalogue"), such as why a
// download was cut off. Only warnings are on by default, so that the console
// carries nothing but the catalogue's own fixed lines unless asked for more.
Q_DECLARE_LOGGING_CATEGORY(lcCatalogue)

} // namespace telvora
