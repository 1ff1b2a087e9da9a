#pragma once

#include "blockedcloserequests.h"

#include <QCoreApplication>
#include <QPointer>

class PublishJob;
class QProgressDialog;
class QWidget;

// Shows a window's publish that takes a while: a progress box, modal to the
// window, after half a second, whose Cancel cancels the publish and whose
// quit key quits as the window's does; the window manager's close request
// for the window, which the box would block, closes it as the window's
// Close does. While the commit waits for another publish of the folder, the
// box says so. The box goes with this object, which goes once the publish
// has finished; nothing here waits.
class PublishProgress
{
    Q_DECLARE_TR_FUNCTIONS(PublishProgress)

public:
    PublishProgress(QWidget *window, PublishJob *job);
    ~PublishProgress();

private:
    // The window's child: a window deleted first takes it along.
    QPointer<QProgressDialog> m_box;
    BlockedCloseRequests m_closeRequests;
};
