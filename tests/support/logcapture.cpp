/*
 * Reads a log file in a temporary folder onward from a kept offset. start() has to come first, and
 * take() and takeCriticalTexts() use up lines for each other.
 */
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

QStringList LogCapture::takeCriticalTexts(const QString &channel)
{
    const QString separator = QStringLiteral(" | ");
    QStringList texts;
    const QStringList lines = take().split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Field 0 is the level and field 2 the channel; the text is everything from field 3 on,
        // separators included.
        if (line.section(separator, 0, 0).trimmed() == QLatin1String("CRIT")
            && line.section(separator, 2, 2).trimmed() == channel)
            texts.append(line.section(separator, 3).trimmed());
    }
    return texts;
}

QString LogCapture::take()
{
    QFile file(m_folder.filePath(QStringLiteral("log.txt")));
    if (!file.open(QIODevice::ReadOnly) || !file.seek(m_read))
        return QString();
    const QByteArray bytes = file.readAll();
    // Counted in bytes before decoding, since seek() takes a byte offset.
    m_read += bytes.size();
    return QString::fromUtf8(bytes);
}
