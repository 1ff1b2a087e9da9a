#pragma once

#include <QHash>
#include <QString>
#include <QVariant>

#include <functional>

// Where the widget library's usage events go. The library knows no
// statistics client: the online services install one hook for the process.
// Empty by default, so events go nowhere. Safe from any thread.
class GUsageEventHook
{
public:
    using Hook
        = std::function<void(const QString &event, const QHash<QString, QVariant> &properties)>;

    // Replaces the hook; an empty one switches reporting off.
    static void set(Hook hook);
    static void report(const QString &event, const QHash<QString, QVariant> &properties);
};
