#pragma once

#include "mainwindow.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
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

// The data dragged from another program onto the target and dropped there.
inline void dropData(QWidget *target, const QPoint &at, const QMimeData &data)
{
    QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
}

// Waits, running events, until the window's publish has ended and its report
// been shown; true at once when none runs. A publish ends by a signal, so a
// step that starts one returns before it has ended.
inline bool waitForPublish(MainWindow *window, int timeoutMs = 600000)
{
    return QTest::qWaitFor([window] { return !window->isPublishing(); }, timeoutMs);
}

// Publish, as the window's command does, and its end.
inline bool publishAndWait(MainWindow *window)
{
    window->publish();
    return waitForPublish(window);
}
