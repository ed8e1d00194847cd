/*
 * Hands the parent to ChangeNotifier; the state keeps its defaults.
 */
#include "app_provider.h"

namespace telvora {

AppProvider::AppProvider(QObject *parent) : ChangeNotifier(parent) {}

} // namespace telvora
