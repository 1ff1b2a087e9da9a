/*
 * Starts a program with posix_spawn, waits a limited time for its end and collects its exit code
 * and error output. The error output goes to a temporary file, not a pipe, so a child that writes
 * a lot cannot block on a full pipe while the parent waits.
 */
#include "childrun.h"

#include <QFile>
#include <QTemporaryFile>

#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
// This C library's header leaves out the C linkage.
extern "C" {
#include <sys/pidfd.h>
}

QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

ChildRun runChild(const QStringList &command, const QStringList &environment, int timeoutMs)
{
    ChildRun run;
    QTemporaryFile errors;
    if (!errors.open()) {
        run.errorOutput = "no file for the error output";
        return run;
    }
    // argv and envp hold bare pointers into these byte arrays, which therefore have to stay alive
    // and unchanged until posix_spawn has returned.
    std::vector<QByteArray> words;
    for (const QString &word : command)
        words.push_back(QFile::encodeName(word));
    std::vector<char *> argv;
    for (QByteArray &word : words)
        argv.push_back(word.data());
    argv.push_back(nullptr);
    std::vector<QByteArray> variables;
    for (const QString &variable : environment)
        variables.push_back(QFile::encodeName(variable));
    std::vector<char *> envp;
    for (QByteArray &variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, errors.handle(), STDERR_FILENO);
    pid_t pid = 0;
    const int spawned
        = posix_spawn(&pid, argv.front(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    run.pid = pid;
    if (spawned != 0) {
        run.errorOutput = "the program cannot be started";
        return run;
    }
    // Waiting on a pid file descriptor wakes the moment the program ends.
    const int pidFd = pidfd_open(pid, 0);
    pollfd ending {pidFd, POLLIN, 0};
    run.finished = pidFd >= 0 && poll(&ending, 1, timeoutMs) == 1;
    // A failed pidfd_open counts as not finished too, so the child is killed and the waitpid
    // below, which has no time limit, still returns and reaps it. A killed child keeps the exit
    // code -1.
    if (!run.finished)
        kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (pidFd >= 0)
        close(pidFd);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child wrote through a duplicate of this descriptor and so moved the shared file offset;
    // reading has to go back to the start.
    errors.seek(0);
    run.errorOutput = errors.readAll();
    return run;
}
