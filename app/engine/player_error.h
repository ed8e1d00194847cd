#pragma once

#include <QString>
#include <exception>

namespace telvora {

// The failure of a player operation, whichever engine plays the stream, with
// a text meant for the console.
class PlayerError : public std::exception {
public:
    explicit PlayerError(QString message) : m_message(std::move(message)), m_utf8(m_message.toUtf8()) {}

    const QString &message() const { return m_message; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_message;
    QByteArray m_utf8;
};

} // namespace telvora
