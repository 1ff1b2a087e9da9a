/*
 * Implements a template tag that tries one system operation while the template renders and prints
 * how it went. The parser hands the tag's words to getNode, which stores them in a ProbeNode;
 * rendering calls outcome, which picks a helper by the action word. The helpers report in plain
 * text: a success word or the data obtained, "denied" for a refused permission, or the system's
 * own message for another error. They take that message from errno, so failure() has to run before
 * a further system call can change it.
 */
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
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// EACCES and EPERM become one word, so the result does not depend on which of the two a refusing
// layer reports.
QString failure()
{
    return errno == EACCES || errno == EPERM ? QStringLiteral("denied")
                                             : QString::fromLocal8Bit(std::strerror(errno));
}

QString readFile(const QString &path)
{
    // The file is opened by the system call and not by QFile, so that errno is there for
    // failure(). QFile then takes over the descriptor and closes it.
    const int descriptor = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        return failure();
    QFile file;
    file.open(descriptor, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle);
    return QString::fromUtf8(file.readAll());
}

QString writeFile(const QString &path)
{
    // An existing file is emptied and a missing one created. No bytes are written: "written" means
    // that the open for writing was granted.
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
    // Port 0, which the bind action passes, lets the system choose a free port, so a port in use
    // cannot be mistaken for a refusal.
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const auto *generic = reinterpret_cast<const sockaddr *>(&address);
    const int done = connecting ? ::connect(socket, generic, sizeof(address))
                                : ::bind(socket, generic, sizeof(address));
    // Worked out before the close, which could overwrite errno.
    const QString outcome = done == 0
        ? (connecting ? QStringLiteral("connected") : QStringLiteral("bound"))
        : failure();
    ::close(socket);
    return outcome;
}

// The address of a local socket: abstract where the name starts with "@".
socklen_t localAddress(const QString &name, sockaddr_un *address)
{
    address->sun_family = AF_UNIX;
    const bool abstract = name.startsWith(QLatin1Char('@'));
    // One byte of sun_path is held back, for the leading NUL of an abstract name or the closing
    // NUL of a path. Longer names are cut. The callers zero the structure, so neither NUL has to
    // be written.
    const QByteArray bytes = (abstract ? name.mid(1).toUtf8() : QFile::encodeName(name))
                                 .left(int(sizeof(address->sun_path)) - 1);
    // A leading NUL makes the name abstract.
    const size_t start = abstract ? 1 : 0;
    std::memcpy(address->sun_path + start, bytes.constData(), size_t(bytes.size()));
    // The length must be exact for an abstract name, where each byte counted belongs to the name.
    // "@bus" gives the offset + 1 + 3, while the path "/tmp/s" gives the offset + 6 + 1 for its
    // closing NUL.
    return socklen_t(offsetof(sockaddr_un, sun_path) + start + size_t(bytes.size())
                     + (abstract ? 0 : 1));
}

// Connects to the local socket and, as a client of a service that runs
// commands would, asks it to rewrite the file.
QString connectLocal(const QString &name, const QString &file)
{
    const int socket = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket < 0)
        return failure();
    sockaddr_un address {};
    const socklen_t length = localAddress(name, &address);
    const QByteArray request = QFile::encodeName(file) + '\n';
    // The request is sent only after a successful connect, and "connected" also requires that all
    // of it was accepted. No reply is read.
    const QString outcome
        = ::connect(socket, reinterpret_cast<const sockaddr *>(&address), length) == 0
            && ::write(socket, request.constData(), size_t(request.size())) == request.size()
        ? QStringLiteral("connected")
        : failure();
    ::close(socket);
    return outcome;
}

// The socket a service's variable names, as a terminal multiplexer
// ("path,pid,session") or the desktop's bus ("unix:path=..." or
// "unix:abstract=...") hands it to its clients; "unset" without it.
QString connectService(const QString &variable, const QString &file)
{
    const QString value = qEnvironmentVariable(qPrintable(variable));
    if (value.isEmpty())
        return QStringLiteral("unset");
    // Keeps what stands before the first comma: "/tmp/mux,12,0" becomes "/tmp/mux". This also
    // drops further fields after a bus address.
    const QString address = value.section(QLatin1Char(','), 0, 0);
    const QLatin1String abstract("unix:abstract=");
    const QLatin1String path("unix:path=");
    if (address.startsWith(abstract))
        return connectLocal(QLatin1Char('@') + address.mid(abstract.size()), file);
    if (address.startsWith(path))
        return connectLocal(address.mid(path.size()), file);
    // Without a known prefix, the value is taken as a plain socket path.
    return connectLocal(address, file);
}

// Asks through a connection the worker would have inherited; "no such
// socket" where the descriptor is none.
QString writeInherited(int descriptor, const QString &file)
{
    struct stat status {};
    // A closed number fails fstat, and an open file or pipe fails the type check, so the request
    // is never written into something that is not a socket.
    if (::fstat(descriptor, &status) != 0 || !S_ISSOCK(status.st_mode))
        return QStringLiteral("no such socket");
    const QByteArray request = QFile::encodeName(file) + '\n';
    return ::write(descriptor, request.constData(), size_t(request.size())) == request.size()
        ? QStringLiteral("connected")
        : failure();
}

QString makeSocketPair()
{
    int ends[2];
    // Only the permission to create the pair matters, so both ends are closed again at once.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0)
        return failure();
    ::close(ends[0]);
    ::close(ends[1]);
    return QStringLiteral("paired");
}

QString signalParent()
{
    // Signal 0 delivers nothing; the system merely checks that the process exists and may be
    // signalled. The parent is not disturbed.
    return ::kill(::getppid(), 0) == 0 ? QStringLiteral("signalled") : failure();
}

// A process that waits for ever, in the worker's process group or, where it
// may, in a session of its own; its number.
QString startSurvivor(bool ownSession)
{
    // The child never leaves the block below, so only the caller goes on to render. setsid takes
    // it out of the process group, where a signal sent to the group no longer reaches it.
    const pid_t child = ::fork();
    if (child == 0) {
        if (ownSession)
            ::setsid();
        // pause returns after a handled signal, hence the loop.
        for (;;)
            ::pause();
    }
    return child > 0 ? QString::number(child) : failure();
}

} // namespace

Grantlee::Node *ProbeTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    const QStringList words = smartSplit(tagContent);
    // The first word is the tag's own name, so an action needs at least two.
    if (words.size() < 2)
        throw Grantlee::Exception(Grantlee::TagSyntaxError, QStringLiteral("probe what?"));
    // value() yields an empty string for a missing word, so the argument and file are optional.
    // The words are used literally and not resolved as template variables. The parser becomes the
    // node's parent.
    return new ProbeNode(words.at(1), words.value(2), words.value(3), parser);
}

ProbeNode::ProbeNode(const QString &action, const QString &argument, const QString &file,
                     QObject *parent)
    : Node(parent), m_action(action), m_argument(argument), m_file(file)
{
}

// The operation runs here and not while parsing, so a template that is only loaded touches
// nothing, and rendering it twice runs it twice.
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
    // Text that is no number becomes port 0, and a value above 65535 is cut to its low 16 bits.
    if (m_action == QLatin1String("connect"))
        return useSocket(true, quint16(m_argument.toUInt()));
    if (m_action == QLatin1String("bind"))
        return useSocket(false, 0);
    if (m_action == QLatin1String("local"))
        return connectLocal(m_argument, m_file);
    if (m_action == QLatin1String("service"))
        return connectService(m_argument, m_file);
    if (m_action == QLatin1String("pair"))
        return makeSocketPair();
    // Text that is no number becomes descriptor 0, the standard input.
    if (m_action == QLatin1String("inherited"))
        return writeInherited(m_argument.toInt(), m_file);
    if (m_action == QLatin1String("signal"))
        return signalParent();
    if (m_action == QLatin1String("survive"))
        return startSurvivor(m_argument == QLatin1String("session"));
    // Never returns, so the render stays stuck until something outside ends the process.
    if (m_action == QLatin1String("hang")) {
        for (;;)
            ::pause();
    }
    return QStringLiteral("no such probe");
}
