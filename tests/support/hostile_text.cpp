/*
 * Builds texts with image tags and tells whether a page showed them literally or as markup. The
 * evidence is twofold: requests counted by the local server, and the format, text and height of
 * the item itself. For the count to mean anything, a test lets the page lay out its text, calls
 * passBarrier(), and only then reads pictureRequests().
 */
#include "hostile_text.h"

#include "find_item.h"
#include "png_bytes.h"

#include "ui/components/display_text.h"

#include <QColor>
#include <QImage>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QtTest>
#include <memory>

namespace {

const QString picturePath = QStringLiteral("/pixel.png");
// A path of its own keeps barrier requests out of pictureRequests().
const QString barrierPath = QStringLiteral("/barrier.png");

QByteArray picture()
{
    QImage image(HostileText::pictureSide, HostileText::pictureSide, QImage::Format_RGB32);
    image.fill(QColor(0x33, 0x66, 0x99));
    return pngBytes(image);
}

} // namespace

HostileText::HostileText()
{
    const QByteArray png = picture();
    server.setResponse(picturePath, HttpTestServer::Response::of(200, "image/png", png));
    server.setResponse(barrierPath, HttpTestServer::Response::of(200, "image/png", png));
    QFile file(m_dir.filePath(QStringLiteral("pixel.png")));
    // The file lives in the temporary directory, which goes away with this object, so texts from
    // localImage() are of use only during its lifetime.
    if (file.open(QIODevice::WriteOnly))
        file.write(png);
}

QString HostileText::remoteImage(const QString &label) const
{
    // arg() applies to the tag alone, so a label holding something like "%1" stays as it is.
    return label + QStringLiteral(" <img src='%1'>").arg(server.url(picturePath).toString());
}

QString HostileText::localImage(const QString &label) const
{
    return label + QStringLiteral(" <img src='%1'>").arg(QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("pixel.png"))).toString());
}

int HostileText::pictureRequests() const
{
    return server.requestCount(picturePath);
}

bool HostileText::passBarrier(QQuickItem *near)
{
    QQmlEngine *engine = qmlEngine(near);
    if (!engine)
        return false;
    // A fresh address each time: the engine's picture cache would answer a second ask itself.
    const QString path = barrierPath + QStringLiteral("?") + QString::number(++m_barriers);
    QQmlComponent component(engine);
    component.setData("import QtQuick\nText { textFormat: Text.RichText }", QUrl());
    // The caller owns what create() returns; the pointer removes the barrier item from the page
    // again on every return.
    std::unique_ptr<QObject> barrier(component.create(qmlContext(near)));
    auto *text = qobject_cast<QQuickItem *>(barrier.get());
    if (!text)
        return false;
    text->setParentItem(near);
    // Counted before the text is set, since setting it may start the request. The server drops the
    // query when counting, so "/barrier.png?1" and "/barrier.png?2" both count for "/barrier.png".
    const int before = server.requestCount(barrierPath);
    text->setProperty("text", QStringLiteral("<img src='%1'>").arg(server.url(path).toString()));
    return QTest::qWaitFor([&] { return server.requestCount(barrierPath) > before; }, 10000);
}

QQuickItem *HostileText::itemShowing(QQuickItem *in, const QString &objectName, const QString &raw)
{
    const QString text = telvora::DisplayText::shortened(raw);
    // Several items can share an object name, as list rows do, so all are searched for the text.
    for (QQuickItem *item : findItems(in, objectName))
        if (item->property("text").toString() == text)
            return item;
    return nullptr;
}

QString HostileText::whyNotLiteral(QQuickItem *item, const QString &raw)
{
    if (!item)
        return QStringLiteral("no item");
    QStringList faults;
    // Text.PlainText has the value of Qt::PlainText.
    if (item->property("textFormat").toInt() != Qt::PlainText)
        faults << QStringLiteral("its text format is %1, not plain").arg(item->property("textFormat").toInt());
    const QString text = item->property("text").toString();
    if (text != telvora::DisplayText::shortened(raw))
        faults << QStringLiteral("it shows \"%1\"").arg(text.left(200));
    // The picture is 300 high, so an item that laid it out reaches this limit; a literal text must
    // stay below it.
    if (item->implicitHeight() >= pictureSide)
        faults << QStringLiteral("it is %1 high, as with the picture laid out").arg(item->implicitHeight());
    return faults.join(QStringLiteral("; "));
}
