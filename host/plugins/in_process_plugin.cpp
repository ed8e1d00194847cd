/*
 * Registration leaves the registrar unused and sets no channel handler.
 */
#include "in_process_plugin.h"

namespace telvora::host {

void InProcessPlugin::registerWith(PluginRegistrar *) {}

} // namespace telvora::host
