/*
 * Takes one message per issue, keeping empty and repeated ones.
 */
#include "issuemessages.h"

QStringList issueMessages(const GValidationStateList &issues)
{
    QStringList texts;
    for (const GValidationState &issue : issues)
        texts.append(issue.message());
    return texts;
}
