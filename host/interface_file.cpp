/*
 * Reads the interface description from JSON into plain structs. mainInterfacePath finds out which
 * file to use, load fills an InterfaceFile from it, and both go through readObject, which returns
 * an empty object on failure. Absent or wrongly typed keys are not errors: each falls back to an
 * empty value, zero or a stated default without an error text. The caller therefore has to check
 * the fields it depends on, as applicationMain does with windowClass.
 */
#include "interface_file.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace telvora::host {

namespace {

QJsonObject readObject(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot read %1: %2").arg(path, file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // A parse error and a valid document whose top level is an array both end here.
    if (!doc.isObject()) {
        if (error)
            *error = QStringLiteral("%1 is not a JSON object: %2").arg(path, parseError.errorString());
        return {};
    }
    return doc.object();
}

} // namespace

QString InterfaceFile::mainInterfacePath()
{
    // The built-in path is used both when the information file cannot be read and when it lacks
    // the key.
    return readObject(QStringLiteral(":/host/info.json"), nullptr)
        .value(QLatin1String("mainInterfaceFile"))
        .toString(QStringLiteral(":/host/main_interface.json"));
}

InterfaceFile InterfaceFile::load(const QString &path, QString *error)
{
    const QJsonObject root = readObject(path, error);
    InterfaceFile ui;
    // windowClass stays empty here, which is what applicationMain tests; the 800 by 600 default
    // below is not applied on this path.
    if (root.isEmpty())
        return ui;
    ui.delegateClass = root.value(QLatin1String("delegate")).toString();
    const QJsonObject window = root.value(QLatin1String("window")).toObject();
    ui.windowClass = window.value(QLatin1String("class")).toString();
    ui.title = window.value(QLatin1String("title")).toString();
    const QJsonObject frame = window.value(QLatin1String("frame")).toObject();
    // A frame holding only x = 100 gives QRect(100, 0, 800, 600). toInt also uses the default for
    // a number with a fraction, such as 640.5.
    ui.frame = QRect(frame.value(QLatin1String("x")).toInt(), frame.value(QLatin1String("y")).toInt(),
                     frame.value(QLatin1String("width")).toInt(800), frame.value(QLatin1String("height")).toInt(600));
    const QJsonObject minimum = window.value(QLatin1String("minimumSize")).toObject();
    ui.minimumSize = QSize(minimum.value(QLatin1String("width")).toInt(), minimum.value(QLatin1String("height")).toInt());
    for (const QJsonValue &menuValue : root.value(QLatin1String("menu")).toArray()) {
        const QJsonObject menuObject = menuValue.toObject();
        Menu menu{menuObject.value(QLatin1String("title")).toString(), {}};
        for (const QJsonValue &itemValue : menuObject.value(QLatin1String("items")).toArray()) {
            const QJsonObject item = itemValue.toObject();
            // An item without a shortcut gets an empty key sequence, which installMenu skips.
            menu.items.push_back({item.value(QLatin1String("title")).toString(),
                                  QKeySequence(item.value(QLatin1String("shortcut")).toString()),
                                  item.value(QLatin1String("action")).toString()});
        }
        ui.menus.push_back(menu);
    }
    return ui;
}

} // namespace telvora::host
