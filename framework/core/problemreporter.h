#pragma once

#include <QString>

// Tells the user about a problem that does not stop the work at hand. The
// application picks the form: a message box in the GUI, a line on standard
// error on the command line; the lower layers only hand over the text.
class ProblemReporter
{
public:
    virtual ~ProblemReporter();

    virtual void reportProblem(const QString &title, const QString &text) const = 0;
};
