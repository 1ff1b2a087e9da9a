#pragma once

#include "problemreporter.h"

// Shows the problem in a modal critical message box with an Ok button.
// Needs a QApplication.
class MessageBoxReporter : public ProblemReporter
{
public:
    void reportProblem(const QString &title, const QString &text) const override;
};
