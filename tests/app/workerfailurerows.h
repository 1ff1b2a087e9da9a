#pragma once

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>
#include <QTest>

// Stand-ins for the render worker that fail in every way but a render's:
// the stand-in's shell script (null for no program at all), its mode and a
// pattern of the end of the reason the publish fails with. Each reads its
// request first, as a worker does, unless it ends before.
struct WorkerFailure
{
    QByteArray name;
    QByteArray script;
    bool executable;
    QString reason;
};

inline QList<WorkerFailure> workerFailures()
{
    const QString notStarted = QStringLiteral("the template worker could not be started: .+");
    const QString stopped = QStringLiteral("stopped unexpectedly$");
    return {
        {"missing", QByteArray(), true, notStarted},
        {"not executable", "#!/bin/sh\nexit 0\n", false, notStarted},
        {"exits well without a word", "#!/bin/sh\ncat >/dev/null\nexit 0\n", true, stopped},
        {"prints garbage and exits well", "#!/bin/sh\ncat >/dev/null\necho garbage\nexit 0\n",
         true, stopped},
        {"ends its answer with a mark that counts other bytes",
         "#!/bin/sh\ncat >/dev/null\n"
         "printf 'text\\nVLT-END:\\011\\000\\000\\000\\000\\000\\000\\000'\nexit 0\n",
         true, stopped},
        {"killed by a signal", "#!/bin/sh\ncat >/dev/null\nkill -KILL $$\n", true, stopped},
        {"exits with a failure",
         "#!/bin/sh\ncat >/dev/null\necho a reason of its own\nexit 2\n", true, stopped},
        {"belongs to another version",
         "#!/bin/sh\ncat >/dev/null\nprintf 'VLT-OTHER-VERSION\\n'\nexit 4\n", true,
         QStringLiteral("the template worker belongs to another version of Veltrane: reinstall$")},
    };
}

// The columns script, executable and reason, and a row of each failure,
// its name followed by the suffix.
inline void addWorkerFailureColumns()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<bool>("executable");
    QTest::addColumn<QString>("reason");
}

inline void addWorkerFailureRows()
{
    addWorkerFailureColumns();
    for (const WorkerFailure &failure : workerFailures())
        QTest::newRow(failure.name.constData())
            << failure.script << failure.executable << failure.reason;
}

// The stand-in of the row as the file veltrane-render in the folder, as the
// real one is named; returns its path.
inline QString writeStandInWorker(const QString &folder, const QByteArray &script,
                                  bool executable)
{
    const QString path = folder + QStringLiteral("/veltrane-render");
    QFile::remove(path);
    if (script.isNull())
        return path;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(script) != script.size())
        qFatal("cannot write %s", qPrintable(path));
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable)
        permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
    return path;
}

// Warns a megabyte on the worker's standard error at each of its turns,
// and writes "ok".
inline QByteArray floodingTemplate(int turns)
{
    return "{% with \"A\"|ljust:1000000 as big %}{% range " + QByteArray::number(turns)
        + " %}{% with \"x\"|stringformat:big as r %}{% endwith %}{% endrange %}{% endwith %}ok";
}
