#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QSocketNotifier;

// A child process started with posix_spawn (which neither copies nor
// write-protects the pages of a large program with many threads, as a fork
// does), in a process group of its own, so that whatever it starts ends
// with it: once it has ended, or is killed, every process still in its
// group is killed, and it counts as ended only once none of them runs any
// more. Its standard output and error come back through pipes, read as
// they come (the ready signals) and to their end once the process has ended
// (ended). Not started, it has ended too, with the system's reason. The
// program sets its own limits and parent-death signal as it starts.
class WorkerProcess : public QObject
{
    Q_OBJECT

public:
    // What the child is handed.
    struct ChildSetup
    {
        // Its standard input; -1 leaves this process's.
        int standardInput = -1;
        // Stays open in the program, and is keptInChild in the child; -1
        // for none.
        int keptDescriptor = -1;
    };
    // The child's number of the kept descriptor. The child has no other
    // descriptor but its standard ones, whatever this process holds open
    // without closing it at exec (a socket of a service it inherited, say).
    static constexpr int keptInChild = 3;

    // The most one read of a stream takes before it is told, so that a
    // writer faster than the reader never makes the program hold more
    // before the reader sees it.
    static constexpr int readBytesAtOnce = 64 * 1024;

    explicit WorkerProcess(QObject *parent = nullptr);
    // A process still running is killed and waited for.
    ~WorkerProcess() override;

    // The arguments follow the program's path; an empty environment is this
    // process's. False, with startFailure() set, when the program could not
    // be run; ended() follows from the events then too.
    bool start(const QString &program, const QStringList &arguments,
               const QStringList &environment, const ChildSetup &setup);
    QString program() const { return m_program; }
    // Its process number, which is also its group's; -1 before the start.
    qint64 processId() const { return m_pid; }
    bool isRunning() const { return m_pid > 0 && !m_ended; }
    void kill();
    // Reads and signals as the events would until the process has ended,
    // for msecs at most (-1 as long as it takes). False when it still runs,
    // and when it had ended before.
    bool waitForFinished(int msecs);

    QByteArray readAllStandardOutput();
    QByteArray readAllStandardError();

    bool failedToStart() const { return !m_startFailure.isEmpty(); }
    QString startFailure() const { return m_startFailure; }
    // Once ended: whether it exited, rather than being ended by a signal.
    bool exitedNormally() const { return m_exitedNormally; }
    // Once ended: its exit code, or the number of the signal that ended it.
    int exitCode() const { return m_exitCode; }

Q_SIGNALS:
    void readyReadStandardOutput();
    void readyReadStandardError();
    void ended();

private:
    enum class Stream { Output, Error };

    // What the stream holds now, up to readBytesAtOnce; at its end its
    // descriptor is closed. True when it stopped at that bound.
    bool readStream(Stream stream);
    // Reaps the process once its descriptor says it has ended, after the
    // rest of its group.
    void reap();
    // Kills every process of the group and returns once none runs; the
    // leader, not reaped yet, keeps the group's number from being reused.
    void endGroup();
    void closeDescriptors();

    QString m_program;
    QString m_startFailure;
    int m_pid = -1;
    int m_processDescriptor = -1;
    int m_output = -1;
    int m_error = -1;
    QSocketNotifier *m_outputNotifier = nullptr;
    QSocketNotifier *m_errorNotifier = nullptr;
    QSocketNotifier *m_endNotifier = nullptr;
    QByteArray m_outputBytes;
    QByteArray m_errorBytes;
    bool m_ended = false;
    bool m_exitedNormally = false;
    int m_exitCode = 0;
};
