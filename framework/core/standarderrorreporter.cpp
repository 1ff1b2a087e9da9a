#include "standarderrorreporter.h"

#include <cstdio>

void StandardErrorReporter::reportProblem(const QString &, const QString &text) const
{
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}
