#include "ui/components/display_text.h"

#include <QTextBoundaryFinder>

namespace telvora {

QString DisplayText::shortened(const QString &text)
{
    if (text.size() <= maxLength)
        return text;
    // Only the beginning is looked at: whether maxLength is a boundary depends
    // on the characters before it and the one at it.
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text.constData(), maxLength + 1);
    graphemes.setPosition(maxLength);
    qsizetype end = graphemes.isAtBoundary() ? maxLength : graphemes.toPreviousBoundary();
    if (end <= 0) {
        // One cluster longer than the whole length (a mark repeated without
        // end): cut through it, though not through a surrogate pair.
        end = text.at(maxLength - 1).isHighSurrogate() ? maxLength - 1 : maxLength;
    }
    return text.left(end) + QChar(0x2026);
}

} // namespace telvora
