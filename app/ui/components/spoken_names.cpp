/*
 * Joins a channel's name and category, leaving no trailing comma when the category is empty.
 */
#include "ui/components/spoken_names.h"

namespace telvora {

QString SpokenNames::channel(const Channel &channel)
{
    if (channel.category().isEmpty())
        return channel.name().toString();
    return channel.name().toString() + QLatin1String(", ") + channel.category().toString();
}

} // namespace telvora
