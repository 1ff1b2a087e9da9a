/*
 * Turns a finished log statement into a tagged, timed line on standard error and, if one is open,
 * in a log file. A statement first passes isEnabled, which reduces its source location to a
 * channel and looks for the mask that governs it; its text later reaches write, which formats and
 * emits it. Qt's own messages can join the same path through messageHandler, which opens a
 * GLogStream. The mutex covers the channel masks and the set of seen channels.
 */
#include "glogserver.h"

#include "glogstream.h"
#include "outsidetext.h"

#include <QGlobalStatic>
#include <QMutexLocker>

#include <cstdlib>

namespace {

// Built by the first theServer() call, so BRV_LOG_FILE is read and the clock of the log lines
// starts at that moment.
Q_GLOBAL_STATIC(GLogServer, theServer)

QString levelTag(int level)
{
    switch (level) {
    case GLogServer::Debug:
        return QStringLiteral("DEBG");
    case GLogServer::Warning:
        return QStringLiteral("WARN");
    case GLogServer::Critical:
        return QStringLiteral("CRIT");
    case GLogServer::Fatal:
        return QStringLiteral("FATAL");
    case GLogServer::Function:
        return QStringLiteral("FUNC");
    case GLogServer::Info:
        return QStringLiteral("INFO");
    default:
        return QString();
    }
}

// The parent of "A::b" is "A", of "dir/sub" is "dir"; empty when there is none.
QString parentChannel(const QString &channel)
{
    // The later separator wins, and -1 stands for a missing one. "dir/A::b" has "/" at 3 and "::"
    // at 5, so its parent is "dir/A", whose parent is "dir".
    const int cut
        = qMax(channel.lastIndexOf(QLatin1Char('/')), channel.lastIndexOf(QLatin1String("::")));
    return cut < 0 ? QString() : channel.left(cut);
}

} // namespace

GLogServer::GLogServer()
{
    startTimer.start();
    const QString fileName = QString::fromUtf8(qgetenv("BRV_LOG_FILE"));
    if (!fileName.isEmpty())
        setLogFile(fileName);
}

GLogServer::~GLogServer()
{
    // Qt gets its default handler back before the file closes. This holds for the whole process,
    // whichever server instance is destroyed.
    qInstallMessageHandler(nullptr);
    setLogFile(QString());
}

GLogServer *GLogServer::instance()
{
    return theServer();
}

void GLogServer::setLevelMask(int mask)
{
    // The mask is a static member, so this changes it for every server instance.
    levelMask = mask;
}

void GLogServer::setLocationWidth(int width)
{
    locationWidth = width;
}

void GLogServer::setLogFile(const QString &fileName)
{
    if (logFile) {
        std::fclose(logFile);
        logFile = nullptr;
    }
    if (fileName.isEmpty())
        return;
    // Mode "w+" empties an existing file, so reopening the same name discards what was logged
    // there.
    logFile = std::fopen(fileName.toLocal8Bit().constData(), "w+");
    if (logFile)
        std::setbuf(logFile, nullptr);
}

void GLogServer::setChannelLevel(const char *channel, int mask)
{
    const QMutexLocker locker(&mutex);
    channelLevels.insert(QString::fromUtf8(channel), mask);
}

int GLogServer::channelLevel(const QString &channel) const
{
    const QMutexLocker locker(&mutex);
    return channelLevels.value(channel, 0x7fffffff);
}

QStringList GLogServer::knownChannels() const
{
    const QMutexLocker locker(&mutex);
    return seenChannels.values();
}

QString GLogServer::channelFromLocation(const char *location)
{
    if (!location)
        return QString();
    QString text = QString::fromUtf8(location);
    const int parenthesis = text.indexOf(QLatin1Char('('));
    if (parenthesis < 0)
        return text;
    text.truncate(parenthesis);
    const int blank = text.lastIndexOf(QLatin1Char(' '));
    if (blank >= 0)
        text = text.mid(blank + 1);
    // Only the last two parts are kept: "void ns::A::b(int)" is cut to "ns::A::b" and becomes
    // "A::b", while "int main()" becomes "main".
    const QStringList parts = text.split(QLatin1String("::"));
    if (parts.size() < 2)
        return text;
    return parts.at(parts.size() - 2) + QLatin1String("::") + parts.last();
}

bool GLogServer::isEnabled(const char *location, int level)
{
    const QString channel = channelFromLocation(location);
    const QMutexLocker locker(&mutex);
    // Noted before the decision, so knownChannels also lists channels that are switched off.
    seenChannels.insert(channel);
    if (level == Fatal)
        return true;
    QString name = channel;
    for (;;) {
        const auto entry = channelLevels.constFind(name);
        // The first entry found decides alone; masks are not combined. With "A" set to Critical
        // (4), a Warning (2) from "A::b" is refused, since 2 & 4 is 0, even if "/" would admit it.
        if (entry != channelLevels.constEnd())
            return (level & entry.value()) != 0;
        name = parentChannel(name);
        if (name.isEmpty())
            break;
    }
    const auto root = channelLevels.constFind(QStringLiteral("/"));
    return root == channelLevels.constEnd() || (level & root.value()) != 0;
}

void GLogServer::write(const char *location, int level, QString text)
{
    // GLogStream leaves a blank after the last item, so the text must be trimmed to match a stored
    // message.
    if (ignoredMessages.contains(text.trimmed()))
        return;

    QString channel = channelFromLocation(location);
    // The end of the name is kept, as it holds the method. At width 32 a channel of 40 characters
    // becomes "..." and its last 29.
    if (channel.size() > locationWidth) {
        const int kept = locationWidth < 3 ? channel.size() : locationWidth - 3;
        channel = QLatin1String("...") + channel.right(kept);
    }
    const QString seconds = QStringLiteral("%1").arg(startTimer.elapsed() / 1000.0, 7, 'f', 3);
    const QString prefix = QStringLiteral("%1 | %2 | %3")
                               .arg(levelTag(level), seconds,
                                    channel.leftJustified(locationWidth, QLatin1Char(' ')));
    // A log line may carry a stranger's text to a terminal, which would obey
    // its control characters.
    text = OutsideText::shown(text, OutsideText::logEntry);
    // Each further line of a message repeats the prefix with "+" in place of "|", so it can still
    // be matched to its level, time and channel.
    text.replace(QLatin1Char('\n'), QStringLiteral("\n%1 + ").arg(prefix));
    const QByteArray line = QStringLiteral("%1 | %2\n").arg(prefix, text).toUtf8();

    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
    if (logFile) {
        std::fwrite(line.constData(), 1, size_t(line.size()), logFile);
        std::fflush(logFile);
    }
    // Comes last, so that the line has been flushed to both outputs before the process ends.
    if (level == Fatal)
        std::abort();
}

void GLogServer::ignoreMessage(const QString &message)
{
    ignoredMessages.insert(message);
}

void GLogServer::messageHandler(QtMsgType type, const QMessageLogContext &context,
                                const QString &message)
{
    int level = 0;
    switch (type) {
    case QtDebugMsg:
        level = Debug;
        break;
    case QtWarningMsg:
        level = Warning;
        break;
    case QtCriticalMsg:
        level = Critical;
        break;
    case QtFatalMsg:
        level = Fatal;
        break;
    case QtInfoMsg:
        level = Info;
        break;
    default:
        return;
    }
    // Qt leaves the file null when message context is compiled out; the category then serves as
    // the location.
    const char *location = context.file ? context.file : context.category;
    // A fatal message must end the process whatever the mask says.
    GLogStream(level, location, level != Fatal) << message.toUtf8().constData();
}
