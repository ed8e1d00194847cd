#include "ui/shell/console_messages.h"

#include "ui/shell/image_warning_filter.h"

#include <QtGlobal>
#include <algorithm>
#include <atomic>

namespace telvora {

namespace {

std::atomic<QtMessageHandler> g_previous = nullptr;

// The C0 and C1 controls and DEL; and the format controls (Unicode's Cf),
// among them the bidirectional marks, embeddings, overrides and isolates that
// reorder the rest of a terminal line as an escape sequence would. The zero
// width non-joiner and joiner stay: Malayalam words and emoji sequences are
// spelled with them.
bool isControl(QChar c)
{
    const char16_t u = c.unicode();
    if (u < 0x20 || (u >= 0x7f && u <= 0x9f))
        return true;
    return c.category() == QChar::Other_Format && u != 0x200c && u != 0x200d;
}

void handleMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isQuietImageWarning(type, context, message))
        return;
    if (const QtMessageHandler previous = g_previous.load())
        previous(type, context, escapeControlCharacters(message));
}

} // namespace

QString escapeControlCharacters(QStringView text)
{
    if (std::none_of(text.begin(), text.end(), isControl))
        return text.toString();
    QString escaped;
    escaped.reserve(text.size() + 16);
    for (const QChar c : text) {
        if (!isControl(c)) {
            escaped.append(c);
            continue;
        }
        switch (c.unicode()) {
        case u'\n':
            escaped.append(QLatin1String("\\n"));
            break;
        case u'\r':
            escaped.append(QLatin1String("\\r"));
            break;
        case u'\t':
            escaped.append(QLatin1String("\\t"));
            break;
        default:
            if (c.unicode() <= 0xff)
                escaped.append(QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0')));
            else
                escaped.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
        }
    }
    return escaped;
}

void installConsoleMessageHandler()
{
    const QtMessageHandler current = qInstallMessageHandler(handleMessage);
    if (current != handleMessage)
        g_previous = current;
}

} // namespace telvora
