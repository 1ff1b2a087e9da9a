/*
 * Points the home and XDG variables of the test process at a temporary folder, which child
 * processes then inherit.
 */
#include "testmain.h"

#include <QDir>
#include <QTemporaryDir>

void isolateTestEnvironment()
{
    // Static, so the folder outlasts this call and is removed when the process exits.
    static QTemporaryDir home(QDir::tempPath() + QStringLiteral("/veltrane-test-XXXXXX"));
    if (!home.isValid())
        qFatal("cannot create a temporary home for the test");
    const QByteArray root = QFile::encodeName(home.path());
    for (const char *folder : {"config", "data", "cache"})
        QDir(home.path()).mkpath(QString::fromLatin1(folder));
    qputenv("HOME", root);
    qputenv("XDG_CONFIG_HOME", root + "/config");
    qputenv("XDG_DATA_HOME", root + "/data");
    qputenv("XDG_CACHE_HOME", root + "/cache");
    qputenv("XDG_STATE_HOME", root + "/state");
}
