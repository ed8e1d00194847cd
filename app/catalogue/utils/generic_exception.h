#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace telvora {

// An error that carries a message; its text is "Exception: " followed by the
// message. what() gives the text in UTF-8.
class GenericException : public std::exception {
public:
    explicit GenericException(QString message)
        : m_message(std::move(message)), m_utf8Text(text().toUtf8())
    {
    }

    const QString &message() const { return m_message; }
    QString text() const { return QStringLiteral("Exception: ") + m_message; }
    const char *what() const noexcept override { return m_utf8Text.constData(); }

private:
    QString m_message;
    QByteArray m_utf8Text;
};

// The text of any error our code throws (all of them derive from std::exception).
inline QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace telvora
