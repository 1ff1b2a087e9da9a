#include "displaycheck.h"

#include <QCoreApplication>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// Connects to the Unix socket of the path in the abstract namespace; errno
// when it fails.
int connectionError(const QByteArray &path)
{
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    // An abstract name follows a NUL byte.
    if (path.size() + 1 >= int(sizeof(address.sun_path)))
        return ENAMETOOLONG;
    std::memcpy(address.sun_path + 1, path.constData(), size_t(path.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + path.size());
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return errno;
    const int result = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), length);
    const int error = result == 0 ? 0 : errno;
    ::close(socket);
    return error;
}

QString tr(const char *text)
{
    return QCoreApplication::translate("DisplayCheck", text);
}

} // namespace

QString DisplayCheck::missingDisplayReason(int argc, char *argv[])
{
    const QString platform = platformName(argc, argv);
    if (platform.section(QLatin1Char(':'), 0, 0) != QLatin1String("xcb"))
        return QString();
    const QString display = qEnvironmentVariable("DISPLAY");
    const QString advice = tr("The window needs an X11 display; to publish without one, use "
                              "--process <file.vwb>.");
    if (display.isEmpty())
        return tr("No display was found: DISPLAY is not set.") + QLatin1Char(' ') + advice;
    const QString problem = localServerProblem(display);
    if (problem.isEmpty())
        return QString();
    return tr("No display was found: can't connect to the display %1: %2.").arg(display, problem)
        + QLatin1Char(' ') + advice;
}

QString DisplayCheck::platformName(int argc, char *argv[])
{
    for (int i = 1; i + 1 < argc; ++i) {
        if (qstrcmp(argv[i], "-platform") == 0)
            return QString::fromLocal8Bit(argv[i + 1]);
    }
    return qEnvironmentVariable("QT_QPA_PLATFORM", QStringLiteral("xcb"));
}

QString DisplayCheck::localServerProblem(const QString &display)
{
    // ":0", ":0.1" or "unix:0": the server's socket on this computer.
    static const QRegularExpression local(QStringLiteral("^(unix)?:(\\d+)(\\.\\d+)?$"));
    const QRegularExpressionMatch match = local.match(display);
    if (!match.hasMatch())
        return QString();
    const QByteArray path = "/tmp/.X11-unix/X" + match.captured(2).toLatin1();
    // A socket file is taken as it is: a connection that ends at once is
    // the server's last client, and a server started without -noreset
    // resets then, refusing the window's own connection meanwhile.
    struct stat file
    {
    };
    if (::stat(path.constData(), &file) == 0 && S_ISSOCK(file.st_mode))
        return QString();
    const int error = connectionError(path);
    return error == 0 ? QString() : QString::fromLocal8Bit(std::strerror(error));
}
