#pragma once

#include "problemreporter.h"

// Writes the text as its own line to standard error; the title is left out,
// as the text reads on its own.
class StandardErrorReporter : public ProblemReporter
{
public:
    void reportProblem(const QString &title, const QString &text) const override;
};
