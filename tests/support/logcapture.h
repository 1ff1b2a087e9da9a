#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// Sends the process's log to a file of its own and hands out the lines
// written since the previous take(). Logging stays pointed there until
// the process ends.
class LogCapture
{
public:
    // False when the temporary folder could not be made.
    bool start();
    QString take();
    // The trimmed texts of the critical records among the lines take() would
    // hand out, from the channel (the location's function name).
    QStringList takeCriticalTexts(const QString &channel);

private:
    QTemporaryDir m_folder;
    qint64 m_read = 0;
};
