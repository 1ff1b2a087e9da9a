#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <chrono>

// The time one render may take, counted from its making. The engine hands
// control back only where it writes text, holds text back or loads a
// template, so check() is called there and throws Error once the time is
// up; loops that do none of these, such as nested loops with empty bodies,
// run on between two checks.
class RenderDeadline
{
public:
    RenderDeadline(std::chrono::milliseconds time, QString spentMessage);

    void check() const;

private:
    const QDeadlineTimer m_timer;
    const QString m_spentMessage;
};
