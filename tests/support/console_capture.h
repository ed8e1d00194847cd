#pragma once

#include <QStringList>

// Collects the console lines (qDebug/qWarning/...) written while it exists.
class ConsoleCapture {
public:
    ConsoleCapture();
    ~ConsoleCapture();

    QStringList lines() const;
    QStringList linesStartingWith(const QString &prefix) const;
    void clear();
};
