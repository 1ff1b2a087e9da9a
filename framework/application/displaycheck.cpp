#include "displaycheck.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <xcb/xcb.h>

namespace {

xcb_connection_t *held = nullptr;
// X11 servers listen on TCP at this port plus the display's number.
constexpr int firstTcpPort = 6000;

// Connects to the Unix socket of the path, in the abstract namespace or as
// a file; errno when it fails.
int connectionError(const QByteArray &path, bool abstract)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // An abstract name follows a NUL byte.
    const int offset = abstract ? 1 : 0;
    if (path.size() + offset >= int(sizeof(address.sun_path)))
        return ENAMETOOLONG;
    std::memcpy(address.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t length
        = socklen_t(offsetof(sockaddr_un, sun_path) + offset + path.size() + (abstract ? 0 : 1));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return errno;
    const int result = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), length);
    const int error = result == 0 ? 0 : errno;
    ::close(socket);
    return error;
}

// Connects to the host's port over TCP, as the platform would; errno of the
// last address tried when none answers.
int connectionError(const char *host, int port)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *addresses = nullptr;
    if (::getaddrinfo(host, QByteArray::number(port).constData(), &hints, &addresses) != 0)
        return EHOSTUNREACH;
    int error = EHOSTUNREACH;
    for (const addrinfo *address = addresses; address && error != 0; address = address->ai_next) {
        const int socket = ::socket(address->ai_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (socket < 0) {
            error = errno;
            continue;
        }
        error = ::connect(socket, address->ai_addr, address->ai_addrlen) == 0 ? 0 : errno;
        ::close(socket);
    }
    ::freeaddrinfo(addresses);
    return error;
}

// Connects to the display's socket as the platform would, without a word of
// X11; errno when it fails.
int socketError(const QByteArray &display)
{
    char *host = nullptr;
    int number = 0;
    if (!xcb_parse_display(display.constData(), &host, &number, nullptr))
        return EINVAL;
    const QByteArray hostName(host);
    std::free(host);
    if (!hostName.isEmpty() && hostName != "unix")
        return connectionError(hostName.constData(), firstTcpPort + number);
    const QByteArray path = "/tmp/.X11-unix/X" + QByteArray::number(number);
    const int abstractError = connectionError(path, true);
    return abstractError == 0 ? 0 : connectionError(path, false);
}

// Connects as the platform would. The connection writes the reason a
// server gives for turning the program away to standard error, where it
// would stand apart from the program's own line: it is kept from there, into
// the reason, where a pipe can be made for it.
xcb_connection_t *connectKeepingReason(const QByteArray &name, int *screen, QByteArray *reason)
{
    int ends[2];
    if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
        return xcb_connect(name.constData(), screen);
    std::fflush(stderr);
    const int standardError = ::dup(STDERR_FILENO);
    if (standardError >= 0)
        ::dup2(ends[1], STDERR_FILENO);
    xcb_connection_t *connection = xcb_connect(name.constData(), screen);
    if (standardError >= 0) {
        ::dup2(standardError, STDERR_FILENO);
        ::close(standardError);
    }
    ::close(ends[1]);
    // The server's reason is at most 255 bytes, well within the pipe.
    char text[512];
    ssize_t size = 0;
    while ((size = ::read(ends[0], text, sizeof text)) > 0)
        reason->append(text, int(size));
    ::close(ends[0]);
    *reason = reason->simplified();
    return connection;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("DisplayCheck", text);
}

} // namespace

QString DisplayCheck::missingDisplayReason(int argc, char *argv[])
{
    const QString platform = argumentValue(
        argc, argv, "-platform", qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb")));
    if (platform.section(QLatin1Char(':'), 0, 0) != QLatin1String("xcb"))
        return QString();
    const QString display = argumentValue(argc, argv, "-display", qEnvironmentVariable("DISPLAY"));
    const QString advice = tr("The window needs an X11 display; to publish without one, use "
                              "--process <file.vwb>.");
    if (display.isEmpty())
        return tr("No display was found: DISPLAY is not set.") + QLatin1Char(' ') + advice;
    const QString problem = connectionProblem(display);
    if (problem.isEmpty())
        return QString();
    return tr("No display was found: %1.").arg(problem) + QLatin1Char(' ') + advice;
}

xcb_connection_t *DisplayCheck::heldConnection()
{
    return held;
}

void DisplayCheck::release()
{
    if (held)
        xcb_disconnect(held);
    held = nullptr;
}

QString DisplayCheck::argumentValue(int argc, char *argv[], const char *option,
                                    const QString &fallback)
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], option) == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return fallback;
}

QString DisplayCheck::connectionProblem(const QString &display)
{
    release();
    // Two colons before the number name a DECnet display, which the platform
    // takes for one it cannot reach.
    static const QRegularExpression decnet(QStringLiteral("[^:]*::\\d+(\\.\\d+)?$"));
    if (decnet.match(display).hasMatch())
        return tr("%1 names a DECnet display, which the window cannot use").arg(display);
    int screen = 0;
    const QByteArray name = display.toLocal8Bit();
    QByteArray serverReason;
    xcb_connection_t *connection = connectKeepingReason(name, &screen, &serverReason);
    switch (xcb_connection_has_error(connection)) {
    case 0:
        held = connection;
        return QString();
    case XCB_CONN_CLOSED_PARSE_ERR:
        xcb_disconnect(connection);
        return tr("\"%1\" is not the name of a display").arg(display);
    case XCB_CONN_CLOSED_INVALID_SCREEN:
        xcb_disconnect(connection);
        return tr("the display %1 has no screen %2").arg(display).arg(screen);
    case XCB_CONN_CLOSED_MEM_INSUFFICIENT:
        xcb_disconnect(connection);
        return tr("out of memory connecting to the display %1").arg(display);
    case XCB_CONN_CLOSED_EXT_NOTSUPPORTED:
    case XCB_CONN_CLOSED_REQ_LEN_EXCEED:
    case XCB_CONN_CLOSED_FDPASSING_FAILED:
        xcb_disconnect(connection);
        return tr("the display %1 broke the connection").arg(display);
    default: {
        xcb_disconnect(connection);
        // The server's reason where it turned the program away (no key to
        // the display), else the system's where the socket refused.
        if (!serverReason.isEmpty())
            return tr("the display %1 refused the connection: %2")
                .arg(display, QString::fromLocal8Bit(serverReason));
        const int error = socketError(name);
        if (error != 0)
            return tr("can't connect to the display %1: %2")
                .arg(display, QString::fromLocal8Bit(std::strerror(error)));
        return tr("the display %1 refused the connection").arg(display);
    }
    }
}
