#pragma once

#include "gvalidationstate.h"

#include <QStringList>

// The messages of an issue list, in order, for comparing in tests.
inline QStringList issueMessages(const GValidationStateList &issues)
{
    QStringList messages;
    for (const GValidationState &issue : issues)
        messages.append(issue.message());
    return messages;
}
