#include "workergrouprecord.h"

#include "glogstream.h"
#include "processstat.h"
#include "stagingfolderwalk.h"
#include "stagingrecordcode.h"
#include "writefully.h"

#include <QDataStream>
#include <QDeadlineTimer>
#include <QFile>
#include <QVector>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

const char recordName[] = "worker-group";
const char partialRecordName[] = "worker-group.part";
// Of this form only; a record of another form is none of ours.
const QByteArray recordMark = QByteArrayLiteral("Veltrane worker group 1");
const qint64 maximumRecordBytes = 4096;
// Between looks at a group whose processes were killed but still run.
const long groupEndPollNanoseconds = 1000 * 1000;
// A group that keeps running this long after its kill (a process stuck in
// the kernel) is left for the next publish.
const int groupEndMilliseconds = 10 * 1000;

// Whether the process runs under a seccomp filter it cannot shed, as the
// worker and all it starts do.
bool runsFiltered(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = status.readAll();
    return text.contains("\nNoNewPrivs:\t1\n") && text.contains("\nSeccomp:\t2\n");
}

QByteArray bootId()
{
    QFile file(QStringLiteral("/proc/sys/kernel/random/boot_id"));
    return file.open(QIODevice::ReadOnly) ? file.readAll().trimmed() : QByteArray();
}

// What the record says.
struct Record
{
    QByteArray boot;
    qint64 program = 0;
    quint64 programStart = 0;
    qint64 session = 0;
    qint64 group = 0;
    quint64 workerStart = 0;

    void writeTo(QDataStream &stream) const
    {
        stream << boot << program << programStart << session << group << workerStart;
    }
    void readFrom(QDataStream &stream)
    {
        stream >> boot >> program >> programStart >> session >> group >> workerStart;
    }
};

// Empty when the key or the folders cannot be had.
QByteArray proof(int stagingFolder, const QString &canonicalOutputFolder, const Record &record)
{
    QByteArray contents;
    QDataStream stream(&contents, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    record.writeTo(stream);
    return StagingRecordCode::of(stagingFolder, canonicalOutputFolder, recordMark, contents);
}

// The record, once its code is proven; false otherwise.
bool readProvenRecord(int stagingFolder, const QString &canonicalOutputFolder, Record *record)
{
    const std::optional<QByteArray> read
        = StagingRecordCode::recordBytes(stagingFolder, recordName, maximumRecordBytes);
    if (!read)
        return false;
    const QByteArray &bytes = *read;
    QDataStream stream(bytes);
    stream.setVersion(QDataStream::Qt_5_15);
    QByteArray mark;
    QByteArray code;
    stream >> mark;
    record->readFrom(stream);
    stream >> code;
    if (bytes.size() > maximumRecordBytes || stream.status() != QDataStream::Ok || !stream.atEnd()
        || mark != recordMark)
        return false;
    const QByteArray expected = proof(stagingFolder, canonicalOutputFolder, *record);
    return StagingRecordCode::proves(code, expected);
}

// Whether the process started by the record still runs: its program, which
// then ends its worker's group itself.
bool stillRuns(qint64 pid, quint64 startTime)
{
    ProcessStat process;
    return ProcessStat::read(pid, &process) && process.isRunning()
        && process.startTime == startTime;
}

// A process the worker of the record could have started, or the worker.
bool isOfTheWorker(const ProcessStat &process, const Record &record)
{
    return process.group == record.group && process.session == record.session
        && process.startTime >= record.workerStart && runsFiltered(process.pid);
}

// Kills the process through a descriptor that pins it, once it is known to
// be of the worker still; false when it is not.
bool killOfTheWorker(const ProcessStat &member, const Record &record)
{
    const int pinned = int(::syscall(SYS_pidfd_open, pid_t(member.pid), 0));
    if (pinned < 0)
        return errno == ESRCH;
    ProcessStat process;
    const bool same
        = ProcessStat::read(member.pid, &process) && process.startTime == member.startTime;
    const bool ours = !same || !process.isRunning() || isOfTheWorker(process, record);
    if (same && ours)
        ::syscall(SYS_pidfd_send_signal, pinned, SIGKILL, nullptr, 0);
    ::close(pinned);
    return ours;
}

// Kills every process of the recorded group until none runs, and returns
// how many it killed; stops, with nothing more killed, once one proves not
// to be the worker's.
int endGroup(const Record &record, const QString &shownFolder)
{
    int killed = 0;
    const QDeadlineTimer deadline(groupEndMilliseconds);
    for (;;) {
        const QVector<ProcessStat> members = ProcessStat::runningInGroup(record.group);
        if (members.isEmpty() || deadline.hasExpired())
            return killed;
        for (const ProcessStat &member : members) {
            if (!isOfTheWorker(member, record) || !killOfTheWorker(member, record)) {
                G_WARNING("WorkerGroupRecord")
                    << "the process group" << record.group << "recorded in" << shownFolder
                    << "holds a process the render worker did not start, and is left alone";
                return killed;
            }
            ++killed;
        }
        const timespec pause {0, groupEndPollNanoseconds};
        ::nanosleep(&pause, nullptr);
    }
}

} // namespace

const char *WorkerGroupRecord::fileName()
{
    return recordName;
}

bool WorkerGroupRecord::write(int stagingFolder, const QString &canonicalOutputFolder, qint64 group)
{
    ProcessStat program;
    ProcessStat worker;
    if (!ProcessStat::read(::getpid(), &program) || !ProcessStat::read(group, &worker)) {
        errno = ESRCH;
        return false;
    }
    Record record;
    record.boot = bootId();
    record.program = program.pid;
    record.programStart = program.startTime;
    record.session = worker.session;
    record.group = group;
    record.workerStart = worker.startTime;
    const QByteArray code = proof(stagingFolder, canonicalOutputFolder, record);
    if (code.isEmpty())
        return false;
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(QDataStream::Qt_5_15);
    stream << recordMark;
    record.writeTo(stream);
    stream << code;
    const int file = ::openat(stagingFolder, partialRecordName,
                              O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (file < 0)
        return false;
    const int reason = writeFully(file, bytes.constData(), bytes.size());
    ::close(file);
    if (reason != 0) {
        ::unlinkat(stagingFolder, partialRecordName, 0);
        errno = reason;
        return false;
    }
    return ::renameat(stagingFolder, partialRecordName, stagingFolder, recordName) == 0;
}

void WorkerGroupRecord::endLeftGroups(const QString &outputFolder)
{
    const QByteArray boot = bootId();
    StagingFolderWalk::visit(outputFolder, [&boot](const StagingFolderWalk::Found &found) {
        struct stat folder
        {
        };
        Record record;
        if (::fstat(found.stagingFolder, &folder) == 0 && folder.st_uid == ::geteuid()
            && readProvenRecord(found.stagingFolder, found.canonicalOutputFolder, &record)
            && record.boot == boot && record.group > 0
            && !stillRuns(record.program, record.programStart)) {
            const int killed = endGroup(record, found.path);
            if (killed > 0)
                G_LOG(GLogServer::Info, "WorkerGroupRecord") << "ended" << killed
                                                             << "processes left running by "
                                                                "a killed publish, recorded in"
                                                             << found.path;
        }
    });
}
