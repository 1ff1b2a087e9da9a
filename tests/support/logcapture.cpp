#include "logcapture.h"

#include "glogserver.h"

#include <QFile>

bool LogCapture::start()
{
    if (!m_folder.isValid())
        return false;
    GLogServer::instance()->setLogFile(m_folder.filePath(QStringLiteral("log.txt")));
    return true;
}

QString LogCapture::take()
{
    QFile file(m_folder.filePath(QStringLiteral("log.txt")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_read))
        return QString();
    const QByteArray bytes = file.readAll();
    m_read += bytes.size();
    return QString::fromUtf8(bytes);
}
