#pragma once

#include <QKeySequence>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVector>

namespace telvora::host {

// The main interface file: which delegate and window class to create, the
// window's frame, title and minimum size, and the menu with its shortcuts.
struct InterfaceFile {
    struct MenuItem {
        QString title;
        QKeySequence shortcut;
        QString action; // "quit", "toggleFullScreen", "close"
    };
    struct Menu {
        QString title;
        QVector<MenuItem> items;
    };

    QString delegateClass;
    QString windowClass;
    QString title;
    QRect frame;
    QSize minimumSize;
    QVector<Menu> menus;

    // Reads the file; an unreadable or malformed file gives an error text and an empty result.
    static InterfaceFile load(const QString &path, QString *error = nullptr);
    static QString mainInterfacePath(); // from the bundle's information file
};

} // namespace telvora::host
