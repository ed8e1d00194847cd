#pragma once

#include "catalogue/models/channel_model.h"

#include <QMetaProperty>
#include <QVariantMap>

// Every field of a channel as QML reads it, by name. Comparing these maps
// covers a field that is added to the record later without naming it here.
inline QVariantMap channelFields(const telvora::Channel &channel)
{
    QVariantMap fields;
    const QMetaObject &meta = telvora::Channel::staticMetaObject;
    for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
        fields.insert(QString::fromLatin1(meta.property(i).name()), meta.property(i).readOnGadget(&channel));
    return fields;
}
