#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace Grantlee {
class Filter;
}

// The engine's filters that end the process on some values (an integer
// division by zero, a read past a text's end), each wrapped so that such a
// value fails the render as a template's own error does, with the filter's
// name and the cause ("divisibleby: division by zero"); any other value
// goes to the engine's filter unchanged. names() is the one list of them.
// Easy to get wrong: a wrapper cannot hand the engine's filter the
// stream to escape into, so only filters that never escape may be wrapped.
class GuardedFilters
{
public:
    // The engine's filters that the table names, taken out of them and
    // wrapped; new on each call, as the engine's parsers take them over.
    static QHash<QString, Grantlee::Filter *>
    takenFrom(QHash<QString, Grantlee::Filter *> *engineFilters);
    // The filters wrapped; the render worker reads their failures too.
    static QStringList names()
    {
        return {QStringLiteral("divisibleby"), QStringLiteral("get_digit")};
    }
    // The guarded filter whose failure the engine's reason is; empty for
    // any other reason.
    static QString failedIn(const QString &reason)
    {
        for (const QString &name : names()) {
            if (reason.startsWith(name + QLatin1String(": ")))
                return name;
        }
        return QString();
    }
};
