#pragma once

#include "catalogue/providers/app_provider.h"
#include "ui/shell/catalogue_reader.h"

#include <QQmlEngine>
#include <QVariantList>

namespace telvora {

// One row of the languages page.
struct LanguageItem {
    Q_GADGET
    QML_VALUE_TYPE(languageItem)
    Q_PROPERTY(QString name MEMBER name CONSTANT)
    Q_PROPERTY(QString initial READ initial CONSTANT)
    Q_PROPERTY(int channelCount MEMBER channelCount CONSTANT)
    Q_PROPERTY(bool isComingSoon MEMBER isComingSoon CONSTANT)
    Q_PROPERTY(QString secondLine READ secondLine CONSTANT)
public:
    QString name;
    int channelCount = 0;
    bool isComingSoon = false;

    QString initial() const { return name.left(1); }
    // "57 Channels Live", or "Coming Soon" for a language that cannot be opened yet.
    QString secondLine() const;
};

// The languages the application knows of. The playlist is a Malayalam
// playlist, so every playlist channel counts for Malayalam; the others are
// announced as coming soon.
class LanguagesScreenState : public CatalogueReader {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariantList languages READ languages NOTIFY languagesChanged)
public:
    explicit LanguagesScreenState(QObject *parent = nullptr) : CatalogueReader(parent) {}

    static QList<LanguageItem> languageItems(int malayalamChannelCount);
    QVariantList languages() const;

signals:
    void languagesChanged();

private:
    void catalogueChanged() override { emit languagesChanged(); }
};

} // namespace telvora
