/*
 * Records console messages through one process-wide Qt message handler, which stores each message
 * under a mutex and passes it on to the handler that was there before. All captures share one
 * list, so creating or clearing one empties it for the others too.
 */
#include "console_capture.h"

#include <QMutex>
#include <QtGlobal>

namespace {
QMutex g_mutex;
QStringList g_lines;
QtMessageHandler g_previous = nullptr;
int g_active = 0;

void capture(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    {
        QMutexLocker lock(&g_mutex);
        g_lines << message;
    }
    if (g_previous)
        g_previous(type, context, message);
}
} // namespace

ConsoleCapture::ConsoleCapture()
{
    QMutexLocker lock(&g_mutex);
    // Only the first capture installs the handler; a second install would make capture() its own
    // predecessor and recurse.
    if (g_active++ == 0)
        g_previous = qInstallMessageHandler(capture);
    g_lines.clear();
}

ConsoleCapture::~ConsoleCapture()
{
    QMutexLocker lock(&g_mutex);
    if (--g_active == 0)
        qInstallMessageHandler(g_previous);
}

QStringList ConsoleCapture::lines() const
{
    QMutexLocker lock(&g_mutex);
    return g_lines;
}

QStringList ConsoleCapture::linesStartingWith(const QString &prefix) const
{
    QStringList result;
    for (const QString &line : lines())
        if (line.startsWith(prefix))
            result << line;
    return result;
}

void ConsoleCapture::clear()
{
    QMutexLocker lock(&g_mutex);
    g_lines.clear();
}
