#pragma once

#include "http_test_server.h"

#include <QQuickItem>
#include <QString>
#include <QTemporaryDir>

// Outside texts that carry markup, for tests of the pages that show channel
// names, categories and error texts. Each holds an <img> of a 300×300 picture,
// served by a local server that counts the requests, or held in a local file.
// Shown as plain text, such a text is drawn as written and asks for nothing;
// shown as rich text, the picture is fetched (or read) and laid out.
class HostileText {
public:
    HostileText();

    // `label` followed by an image tag whose picture the server holds. The
    // attribute is in single quotes, so the text also fits a playlist's
    // group-title="..." attribute.
    QString remoteImage(const QString &label) const;
    // `label` followed by an image tag whose picture is a local file.
    QString localImage(const QString &label) const;
    // How often the server was asked for the picture of remoteImage.
    int pictureRequests() const;

    // Lays out a rich text on the engine of `near` whose picture the server
    // also holds, and waits until the server has been asked for it: what the
    // page laid out before asked for its pictures before. True when the
    // barrier's picture came; a test then reads pictureRequests().
    bool passBarrier(QQuickItem *near);

    // The item below `in` of that object name whose text is `raw` shortened
    // for display (what any page shows of it), or null.
    static QQuickItem *itemShowing(QQuickItem *in, const QString &objectName, const QString &raw);
    // Empty when `item` shows `raw` as written (plain text format, its text the
    // raw text shortened for display, no picture laid out); else what is wrong.
    static QString whyNotLiteral(QQuickItem *item, const QString &raw);

    // Side of the square picture; an item laid out with it is at least this high.
    static constexpr int pictureSide = 300;

    HttpTestServer server;

private:
    QTemporaryDir m_dir;
    int m_barriers = 0;
};
