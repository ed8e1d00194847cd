#pragma once

#include "platform/change_notifier.h"

#include <QQmlEngine>

namespace telvora {

// The catalogue state that every screen reads. The catalogue issue fills in the
// lists and the load; until then it is an empty, idle catalogue.
class AppProvider : public ChangeNotifier {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("AppProvider is owned by the provider layer")
    Q_PROPERTY(bool isLoading READ isLoading NOTIFY changed)
    Q_PROPERTY(QString error READ error NOTIFY changed)
public:
    explicit AppProvider(QObject *parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    QString error() const { return m_error; }

private:
    bool m_isLoading = false;
    QString m_error;
};

} // namespace telvora
