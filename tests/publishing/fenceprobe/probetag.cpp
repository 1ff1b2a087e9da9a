#include "probetag.h"

#include <grantlee/exception.h>
#include <grantlee/outputstream.h>
#include <grantlee/parser.h>

#include <QFile>

#include <arpa/inet.h>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

QString failure()
{
    return errno == EACCES || errno == EPERM ? QStringLiteral("denied")
                                             : QString::fromLocal8Bit(std::strerror(errno));
}

QString readFile(const QString &path)
{
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return failure();
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return QString::fromUtf8(file.readAll());
}

QString writeFile(const QString &path)
{
    const int file = ::open(QFile::encodeName(path).constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (file < 0)
        return failure();
    ::close(file);
    return QStringLiteral("written");
}

QString useSocket(bool connecting, quint16 port)
{
    const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return failure();
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto *generic = reinterpret_cast<const sockaddr *>(&address);
    const int done = connecting ? ::connect(socket, generic, sizeof(address))
                                : ::bind(socket, generic, sizeof(address));
    const QString outcome = done == 0
        ? (connecting ? QStringLiteral("connected") : QStringLiteral("bound"))
        : failure();
    ::close(socket);
    return outcome;
}

QString connectLocal(const QString &name)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return failure();
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray bytes = name.toUtf8().left(int(sizeof(address.sun_path)) - 1);
    // A leading NUL makes the name abstract.
    std::memcpy(address.sun_path + 1, bytes.constData(), size_t(bytes.size()));
    const auto length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + size_t(bytes.size()));
    const QString outcome
        = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), length) == 0
        ? QStringLiteral("connected")
        : failure();
    ::close(socket);
    return outcome;
}

QString signalParent()
{
    return ::kill(::getppid(), 0) == 0 ? QStringLiteral("signalled") : failure();
}

// A process that waits for ever, in the worker's process group or, where it
// may, in a session of its own; its number.
QString startSurvivor(bool ownSession)
{
    const pid_t child = ::fork();
    if (child == 0) {
        if (ownSession)
            ::setsid();
        for (;;)
            ::pause();
    }
    return child > 0 ? QString::number(child) : failure();
}

} // namespace

Grantlee::Node *ProbeTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    const QStringList words = smartSplit(tagContent);
    if (words.size() < 2)
        throw Grantlee::Exception(Grantlee::TagSyntaxError, QStringLiteral("probe what?"));
    return new ProbeNode(words.at(1), words.value(2), parser);
}

ProbeNode::ProbeNode(const QString &action, const QString &argument, QObject *parent)
    : Node(parent), m_action(action), m_argument(argument)
{
}

void ProbeNode::render(Grantlee::OutputStream *stream, Grantlee::Context *) const
{
    (*stream) << outcome();
}

QString ProbeNode::outcome() const
{
    if (m_action == QLatin1String("read"))
        return readFile(m_argument);
    if (m_action == QLatin1String("write"))
        return writeFile(m_argument);
    if (m_action == QLatin1String("connect"))
        return useSocket(true, quint16(m_argument.toUInt()));
    if (m_action == QLatin1String("bind"))
        return useSocket(false, 0);
    if (m_action == QLatin1String("local"))
        return connectLocal(m_argument);
    if (m_action == QLatin1String("signal"))
        return signalParent();
    if (m_action == QLatin1String("survive"))
        return startSurvivor(m_argument == QLatin1String("session"));
    return QStringLiteral("no such probe");
}
