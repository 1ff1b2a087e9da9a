#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <chrono>

// A span of time counted from its making, which the program checks between
// steps of its own: the writing of a multi-file exporter's files has the
// render's time again, checked before each file and before the files
// replace the old ones. check() throws Error with the message once the time
// is up; nothing stops a step in its middle. The render itself is bounded
// by the worker's deadline (RenderHost), which kills it wherever it is.
class RenderDeadline
{
public:
    RenderDeadline(std::chrono::milliseconds time, QString spentMessage);

    void check() const;
    bool hasExpired() const { return m_timer.hasExpired(); }
    // The whole span, for a message of its own.
    std::chrono::milliseconds time() const { return m_time; }

private:
    const std::chrono::milliseconds m_time;
    const QDeadlineTimer m_timer;
    const QString m_spentMessage;
};
