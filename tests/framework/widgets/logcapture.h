#pragma once

#include <QStringList>
#include <QTemporaryDir>

// Sends the log server's records to a file of its own from construction on.
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();

    // The trimmed texts of the critical records written so far from the
    // channel (the location's function name).
    QStringList criticalTexts(const QString &channel) const;

private:
    QTemporaryDir folder;
};
