#pragma once

#include "mainwindow.h"

#include <QApplication>
#include <QLabel>
#include <QString>
#include <QTest>

// Opens a project in the window, shows the window active and waits until
// its exporter choice has settled, which happens on a timer of its own.
// False when any of it fails.
inline bool showOpened(MainWindow *window, const QString &path)
{
    if (!window->openDocumentFile(path))
        return false;
    window->setFileName(path);
    window->show();
    // A screen without a window manager activates only on the window's request.
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window))
        return false;
    const auto *link = window->findChild<QLabel *>(QStringLiteral("downloadLabel"));
    return QTest::qWaitFor([link] { return !link->text().contains(QStringLiteral("%1")); });
}
