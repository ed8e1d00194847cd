#pragma once

#include "catalogue/services/http_client.h"

#include <QByteArray>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <optional>

namespace telvora::http {

// A GET request for the address that follows redirects as the limits allow.
QNetworkRequest guardedRequest(const QUrl &url, const Limits &limits);

// Watches one reply of a guardedRequest and holds it to the limits: it stops
// the reply when nothing arrives for the stall time or the whole transfer runs
// too long, and when the body grows past its cap (announced or counted); it
// also words the network stack's refusal of a redirect. The first such reason
// is kept as the failure.
// It reads the body as it arrives, so the reply's own buffer stays small.
// Made a child of the reply, so it goes with it.
class ReplyGuard : public QObject {
public:
    ReplyGuard(QNetworkReply *reply, const Limits &limits);

    // Why the reply was stopped, if it was.
    const std::optional<QString> &failure() const { return m_failure; }

    // The whole body, once the reply has finished; a body that ends past the
    // cap sets the failure.
    QByteArray takeBody();

private:
    void onProgress();
    void onMetaDataChanged();
    void onError(QNetworkReply::NetworkError error);
    void readAvailable();
    void fail(const QString &reason);

    QNetworkReply *m_reply;
    Limits m_limits;
    QTimer m_stallTimer;
    QTimer m_totalTimer;
    QByteArray m_body;
    std::optional<QString> m_failure;
};

} // namespace telvora::http
