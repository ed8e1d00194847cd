#include "ui/browse/languages_screen_state.h"

namespace telvora {

QString LanguageItem::secondLine() const
{
    return isComingSoon ? QStringLiteral("Coming Soon") : QString::number(channelCount) + QStringLiteral(" Channels Live");
}

void LanguagesScreenState::setProvider(AppProvider *provider)
{
    if (m_provider == provider)
        return;
    disconnect(m_providerConnection);
    m_provider = provider;
    if (provider)
        m_providerConnection = connect(provider, &ChangeNotifier::changed, this, &LanguagesScreenState::languagesChanged);
    emit providerChanged();
    emit languagesChanged();
}

QList<LanguageItem> LanguagesScreenState::languageItems(int malayalamChannelCount)
{
    return {{QStringLiteral("Malayalam"), malayalamChannelCount, false},
            {QStringLiteral("Tamil"), 0, true},
            {QStringLiteral("Hindi"), 0, true},
            {QStringLiteral("Kannada"), 0, true}};
}

QVariantList LanguagesScreenState::languages() const
{
    QVariantList rows;
    for (const LanguageItem &item : languageItems(m_provider ? int(m_provider->channels().size()) : 0))
        rows.append(QVariant::fromValue(item));
    return rows;
}

} // namespace telvora
