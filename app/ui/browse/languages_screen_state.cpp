/*
 * Makes the language rows anew on each read, from fixed names and the provider's current channel
 * count.
 */
#include "ui/browse/languages_screen_state.h"

namespace telvora {

QString LanguageItem::secondLine() const
{
    // The coming-soon flag wins over the count, so its 0 is never shown.
    return isComingSoon ? QStringLiteral("Coming Soon") : QString::number(channelCount) + QStringLiteral(" Channels Live");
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
    // Without a provider the count is 0 and Malayalam reads "0 Channels Live".
    for (const LanguageItem &item : languageItems(provider() ? int(provider()->channels().size()) : 0))
        rows.append(QVariant::fromValue(item));
    return rows;
}

} // namespace telvora
