/*
 * Takes the AppProvider from the engine's services once, at classBegin() or, failing that, at
 * componentComplete(), and forwards its changes to the derived state.
 */
#include "ui/shell/catalogue_reader.h"

#include "ui/shell/screen_services.h"

namespace telvora {

void CatalogueReader::classBegin()
{
    readFromServices();
}

void CatalogueReader::componentComplete()
{
    readFromServices();
}

void CatalogueReader::readFromServices()
{
    // Keeps the second call from connecting twice.
    if (m_provider)
        return;
    ScreenServices *services = ScreenServices::of(this);
    if (!services)
        return;
    m_provider = services->appProvider();
    connect(m_provider, &AppProvider::changed, this, &CatalogueReader::catalogueChanged);
    emit providerChanged();
    catalogueChanged();
}

} // namespace telvora
