#pragma once

#include <QMap>
#include <QString>

// Where in the templates a guarded filter that failed (GuardedFilters) is
// used, for its reason: "divisibleby: division by zero in t.txt line 3".
// The engine tells a filter nothing of where it is, so the places are found
// in the templates' text: every tag and value that names the filter, the
// first template rendered first, each line counted from 1. Easy to get
// wrong: a template may use the filter in several places, and all of them
// are named, as the failing one cannot be told apart.
class FilterFailurePlace
{
public:
    // The reason with the places of its filter added; any other reason as
    // it is. texts: each loaded template's text by its name.
    static QString placed(const QString &reason, const QMap<QString, QString> &texts,
                          const QString &rendered);
};
