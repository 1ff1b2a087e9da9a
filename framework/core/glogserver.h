#pragma once

#include <QElapsedTimer>
#include <QHash>
#include <QMutex>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>

#include <cstdio>

// The process-wide log. Decides whether a statement of a level and source
// location is written at all, and writes each finished message as one line
// to standard error and to the file named by BRV_LOG_FILE.
//
// The global levelMask is tested first by every statement, without a lock;
// the per-channel masks are consulted only after it passes. A fatal message
// aborts the process once it is written.
class GLogServer : public QObject
{
    Q_OBJECT

public:
    enum Level {
        Debug = 1,
        Warning = 2,
        Critical = 4,
        Fatal = 8,
        Function = 16,
        Info = 32,
    };

    // Every level; the start-up code lowers it.
    static inline int levelMask = 0x7fffffff;

    // The process-wide server keeps its own instance; tests build their own.
    GLogServer();
    ~GLogServer() override;

    // Null once the server has been destroyed at process exit.
    static GLogServer *instance();

    void setLevelMask(int mask);
    void setLocationWidth(int width);
    // An empty name only closes the current file; a failed open is silent.
    void setLogFile(const QString &fileName);
    void setChannelLevel(const char *channel, int mask);
    // The mask stored for exactly this name; parents are not consulted.
    int channelLevel(const QString &channel) const;
    QStringList knownChannels() const;

    // "void A::b(int)" gives "A::b"; a text without "(" is its own channel.
    static QString channelFromLocation(const char *location);
    // Fatal is always enabled; otherwise the nearest listed channel or parent
    // decides, then "/", and a channel with none of them is enabled.
    bool isEnabled(const char *location, int level);
    void write(const char *location, int level, QString text);
    // Messages are compared after trimming, so add them trimmed.
    void ignoreMessage(const QString &message);

    static void messageHandler(QtMsgType type, const QMessageLogContext &context,
                               const QString &message);

private:
    QHash<QString, int> channelLevels;
    mutable QMutex mutex;
    int locationWidth = 32;
    QSet<QString> seenChannels;
    QSet<QString> ignoredMessages;
    FILE *logFile = nullptr;
    QElapsedTimer startTimer;
};
