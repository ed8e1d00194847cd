#pragma once

#include <QString>
#include <QStringView>

namespace telvora {

// `text` with every control character written out, so that a line from a
// stranger (a channel's name or address, a server's reason, libmpv's or
// GStreamer's words about a stream) cannot move the cursor, recolour or
// retitle the terminal, start a line of its own, or reorder the line: the C0
// controls, DEL and the C1 controls become "\n", "\r", "\t" or "\xHH" (ESC
// is "\x1b"), and the format controls (bidirectional marks, embeddings,
// overrides and isolates, invisible operators, the byte order mark) "\xHH"
// or "\uHHHH" (RIGHT-TO-LEFT OVERRIDE is "\u202e"), except the zero width
// non-joiner and joiner that Malayalam and emoji are written with. Every
// other character, backslashes included, is kept.
QString escapeControlCharacters(QStringView text);

// Installs the process's message handler, through which every console line
// (qDebug, qWarning, QML's console and warnings) passes: it drops the Image
// warnings of pictures that may be missing (image_warning_filter.h), escapes
// control characters, and hands the line to the handler that was installed
// before it. Installing it again puts it in front of whatever handler came since.
void installConsoleMessageHandler();

} // namespace telvora
