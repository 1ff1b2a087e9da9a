#include "workerenvironment.h"

#include <QProcessEnvironment>

namespace {

// What the render reads: the locale of its text and names, the local time,
// where a plug-in's programs and the libraries are, and the settings of the
// allocator and of the sanitizers of a test build.
const char *const passedVariables[] = {
    "LANG",         "LANGUAGE",       "LC_ALL",
    "LC_CTYPE",     "LC_NUMERIC",     "LC_TIME",
    "LC_COLLATE",   "LC_MONETARY",    "LC_MESSAGES",
    "LC_PAPER",     "LC_NAME",        "LC_ADDRESS",
    "LC_TELEPHONE", "LC_MEASUREMENT", "LC_IDENTIFICATION",
    "TZ",           "PATH",           "LD_LIBRARY_PATH",
    "MALLOC_CONF",  "ASAN_OPTIONS",   "UBSAN_OPTIONS",
    "LSAN_OPTIONS",
};

// The shell's own search path where the program has none.
const char defaultPath[] = "/usr/local/bin:/usr/bin:/bin";

} // namespace

QProcessEnvironment WorkerEnvironment::variables()
{
    const QProcessEnvironment own = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment variables;
    for (const char *name : passedVariables) {
        const QString key = QLatin1String(name);
        if (own.contains(key))
            variables.insert(key, own.value(key));
    }
    if (!variables.contains(QStringLiteral("PATH")))
        variables.insert(QStringLiteral("PATH"), QLatin1String(defaultPath));
    return variables;
}
