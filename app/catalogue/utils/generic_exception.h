#pragma once

#include "errors/telvora_error.h"

#include <QString>

namespace telvora {

// An error that carries a message; its text is "Exception: " followed by the
// message.
class GenericException : public TelvoraError {
public:
    explicit GenericException(QString message)
        : TelvoraError(QStringLiteral("Exception: ") + message), m_message(std::move(message))
    {
    }

    const QString &message() const { return m_message; }

private:
    QString m_message;
};

} // namespace telvora
