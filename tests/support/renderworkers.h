#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

// The render workers this process started that still have a process entry,
// zombies included: every child of this process, the only processes these
// tests start. A worker is known by its parent from the fork on; its name
// and executable become the worker's only at its exec, which a busy machine
// can put off well past the start.
inline QSet<qint64> renderWorkers()
{
    QSet<qint64> workers;
    const QByteArray self = QByteArray::number(QCoreApplication::applicationPid());
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString &entry : entries) {
        QFile stat(QStringLiteral("/proc/%1/stat").arg(entry));
        if (!entry.front().isDigit() || !stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state parent ...": the name may hold spaces and brackets.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.value(1) == self)
            workers.insert(entry.toLongLong());
    }
    return workers;
}
