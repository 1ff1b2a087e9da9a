/*
 * Points the shared log server at a file in a temporary folder, then reads that file back to pick
 * out critical records. The server has one log file setting, so captures must not overlap.
 */
#include "logcapture.h"

#include "glogserver.h"

#include <QFile>

namespace {
const QString logName = QStringLiteral("log.txt");
const QString separator = QStringLiteral(" | ");
} // namespace

LogCapture::LogCapture()
{
    GLogServer::instance()->setLogFile(folder.filePath(logName));
}

LogCapture::~LogCapture()
{
    // Runs before the folder member is destroyed, so the server has let go of the path by the time
    // the directory is deleted.
    GLogServer::instance()->setLogFile(QString());
}

QStringList LogCapture::criticalTexts(const QString &channel) const
{
    QFile file(folder.filePath(logName));
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList texts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // Fields are level, an unused one, channel and text. The text runs from field 3 to the end
        // of the line, so "CRIT | x | load | a | b" gives "a | b" for channel load.
        if (line.section(separator, 0, 0).trimmed() == QLatin1String("CRIT")
            && line.section(separator, 2, 2).trimmed() == channel)
            texts.append(line.section(separator, 3).trimmed());
    }
    return texts;
}
