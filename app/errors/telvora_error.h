#pragma once

#include <QByteArray>
#include <QString>
#include <exception>

namespace telvora {

// The base of the errors this application throws: an error with a text, kept as
// a QString for the screens and console and as UTF-8 for what().
class TelvoraError : public std::exception {
public:
    explicit TelvoraError(QString text) : m_text(std::move(text)), m_utf8Text(m_text.toUtf8()) {}

    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8Text.constData(); }

private:
    QString m_text;
    QByteArray m_utf8Text;
};

// The text of any error our code throws or lets through (library errors such
// as the JSON reader's derive from std::exception too).
inline QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

} // namespace telvora
