/*
 * Defines the one category object that the header's declaration refers to.
 */
#include "catalogue/utils/catalogue_log.h"

namespace telvora {

Q_LOGGING_CATEGORY(lcCatalogue, "telvora.catalogue", QtWarningMsg)

} // namespace telvora
