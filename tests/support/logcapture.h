#pragma once

#include <QString>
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

private:
    QTemporaryDir m_folder;
    qint64 m_read = 0;
};
