#pragma once

#include <QStringList>

// A stranger's value (a project read, an exporter's default) brought within
// its kind's rule, with the notices that tell what was changed: sentences
// about the subject the caller named ("The name of body 3"), none when the
// value was within. Each kind of the document's values gives its fitted
// value in this one shape, so that a notice is written where the rule is,
// never by asking the rule again.
template<typename Value> struct Fitted
{
    Value value;
    QStringList notices;
};
