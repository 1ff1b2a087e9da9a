#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSet>
#include <QStringList>

// The render workers this process started that still have a process entry,
// zombies included.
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
        const int nameStart = line.indexOf('(') + 1;
        const int nameEnd = line.lastIndexOf(')');
        const QList<QByteArray> fields = line.mid(nameEnd + 2).split(' ');
        if (line.mid(nameStart, nameEnd - nameStart) == "veltrane-render"
            && fields.value(1) == self)
            workers.insert(entry.toLongLong());
    }
    return workers;
}
