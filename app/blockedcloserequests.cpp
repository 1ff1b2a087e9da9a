#include "blockedcloserequests.h"

#include <QAbstractEventDispatcher>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

xcb_atom_t internedAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie
        = xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

// Atoms are the server's, so a connection of its own, closed at once, asks
// them without Qt's.
BlockedCloseRequests::Atoms askAtoms()
{
    BlockedCloseRequests::Atoms atoms;
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    if (!xcb_connection_has_error(connection)) {
        atoms.protocols = internedAtom(connection, "WM_PROTOCOLS");
        atoms.deleteWindow = internedAtom(connection, "WM_DELETE_WINDOW");
    }
    xcb_disconnect(connection);
    return atoms;
}

// Asked of the X server until it answers, then kept.
BlockedCloseRequests::Atoms closeRequestAtoms()
{
    static BlockedCloseRequests::Atoms atoms;
    if (atoms.deleteWindow == XCB_ATOM_NONE)
        atoms = askAtoms();
    return atoms;
}

} // namespace

BlockedCloseRequests::BlockedCloseRequests(QWidget *window) : m_window(window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    m_atoms = closeRequestAtoms();
    if (m_atoms.deleteWindow == XCB_ATOM_NONE)
        return;
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->installNativeEventFilter(this);
}

BlockedCloseRequests::~BlockedCloseRequests()
{
    if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->removeNativeEventFilter(this);
}

bool BlockedCloseRequests::nativeEventFilter(const QByteArray &eventType, void *message, long *)
{
    if (eventType != "xcb_generic_event_t" || !m_window)
        return false;
    // Unblocked, the window hears the request itself.
    const QWindow *modal = QGuiApplication::modalWindow();
    if (!modal || modal == m_window->windowHandle())
        return false;
    const auto *event = static_cast<const xcb_generic_event_t *>(message);
    // The window manager sends the request as a synthetic event.
    if ((event->response_type & 0x7F) != XCB_CLIENT_MESSAGE)
        return false;
    const auto *request = static_cast<const xcb_client_message_event_t *>(message);
    if (request->format == 32 && request->type == m_atoms.protocols
        && request->data.data32[0] == m_atoms.deleteWindow
        && request->window == xcb_window_t(m_window->internalWinId()))
        // Qt drops it on its way; the close is asked once Qt is done with it.
        QMetaObject::invokeMethod(m_window, &QWidget::close, Qt::QueuedConnection);
    return false;
}
