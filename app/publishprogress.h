#pragma once

#include <QCoreApplication>

class QWidget;
class RenderWorker;

// Waits for a publish's render worker (the making of its data, the render
// and the writing of the files) while the window's events run: a progress
// box, modal to the window, shows after a moment with Cancel, which stops
// the worker. The window repaints meanwhile. A window closed
// meanwhile, or an application that quits, ends the worker too; the window
// is deleted only once the publish has returned.
class PublishProgress
{
    Q_DECLARE_TR_FUNCTIONS(PublishProgress)

public:
    static void wait(QWidget *window, RenderWorker &worker);
};
