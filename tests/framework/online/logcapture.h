#pragma once

#include "glogserver.h"

#include <QFile>
#include <QString>
#include <QTemporaryDir>

// The log written to a file of its own; take() returns what came since the
// last call.
class LogCapture
{
public:
    bool start()
    {
        if (!m_folder.isValid())
            return false;
        GLogServer::instance()->setLogFile(m_folder.filePath(QStringLiteral("log.txt")));
        return true;
    }

    QString take()
    {
        QFile file(m_folder.filePath(QStringLiteral("log.txt")));
        if (!file.open(QIODevice::ReadOnly) || !file.seek(m_read))
            return QString();
        const QByteArray bytes = file.readAll();
        m_read += bytes.size();
        return QString::fromUtf8(bytes);
    }

private:
    QTemporaryDir m_folder;
    qint64 m_read = 0;
};
