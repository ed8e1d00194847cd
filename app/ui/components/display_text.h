#pragma once

#include <QObject>
#include <QQmlEngine>
#include <QString>

namespace telvora {

// Outside text (a playlist's names and categories, a server's error text) as
// it is laid out: shortened to a length that no window shows in full, so that
// a name megabytes long costs no more to lay out than a long one. The text
// itself is not changed; PlainLabel shows what this gives.
class DisplayText : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // More characters than the widest line of any page holds at its smallest
    // text size, and few enough to lay out in a fraction of a frame.
    static constexpr qsizetype maxLength = 500;

    // The text itself when it has at most maxLength UTF-16 units; otherwise
    // its beginning, cut between two user-perceived characters at or before
    // maxLength (never inside a surrogate pair or before a combining mark),
    // and "…" after it.
    Q_INVOKABLE static QString shortened(const QString &text);
};

} // namespace telvora
