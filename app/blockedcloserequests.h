#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>

class QWidget;

// Qt drops the window manager's request to close a window that a modal box
// blocks (the title bar's close button, the close key of the desktop), so
// the window would stay without a word. While this lives, such a request
// for the window, on X11, closes it as the window's own Close does; a
// window whose work must end first (a publish) then ends it, and asks
// about unsaved changes only after.
class BlockedCloseRequests : public QAbstractNativeEventFilter
{
public:
    explicit BlockedCloseRequests(QWidget *window);
    ~BlockedCloseRequests() override;
    BlockedCloseRequests(const BlockedCloseRequests &) = delete;
    BlockedCloseRequests &operator=(const BlockedCloseRequests &) = delete;

    bool nativeEventFilter(const QByteArray &eventType, void *message, long *result) override;

    // The atoms a close request names; zero where the X server was not
    // reached.
    struct Atoms
    {
        quint32 protocols = 0;
        quint32 deleteWindow = 0;
    };

private:
    QPointer<QWidget> m_window;
    Atoms m_atoms;
};
