/*
 * Starts a program with the display variables removed from its environment, waits for it to end
 * and hands back its exit code, exit status and both output streams as one value. One entry point
 * runs the built program by passing its path to the other, which does the work for any program.
 * The call blocks until the end or the timeout.
 */
#pragma once

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the built program with the test's own isolated environment, which
// gives it a temporary XDG_CONFIG_HOME. The command line runs without any
// display, as on a build server.
struct ProgramRun
{
    static QProcessEnvironment
    withoutDisplay(QProcessEnvironment environment = QProcessEnvironment::systemEnvironment())
    {
        environment.remove(QStringLiteral("DISPLAY"));
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
        return environment;
    }

    // These starting values stay when the program cannot start or outruns the timeout, so such a
    // run does not look like exit code 0.
    int exitCode = -1;
    QProcess::ExitStatus exitStatus = QProcess::CrashExit;
    QByteArray out;
    QByteArray err;

    static ProgramRun run(const QStringList &arguments,
                          const QProcessEnvironment &environment
                          = QProcessEnvironment::systemEnvironment(),
                          int timeoutMs = 60000)
    {
        return runProgram(QStringLiteral(VELTRANE_PROGRAM), arguments, environment, timeoutMs);
    }

    static ProgramRun runProgram(const QString &program, const QStringList &arguments,
                                 const QProcessEnvironment &environment
                                 = QProcessEnvironment::systemEnvironment(),
                                 int timeoutMs = 60000)
    {
        QProcess process;
        process.setProcessEnvironment(withoutDisplay(environment));
        process.start(program, arguments);
        // A program that reads standard input meets its end at once instead of waiting for the
        // timeout.
        process.closeWriteChannel();
        ProgramRun result;
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return result;
        }
        result.exitCode = process.exitCode();
        result.exitStatus = process.exitStatus();
        result.out = process.readAllStandardOutput();
        result.err = process.readAllStandardError();
        return result;
    }
};
