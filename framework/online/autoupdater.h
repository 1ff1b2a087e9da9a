#pragma once

#include "updatefeed.h"

#include <QObject>
#include <QString>

// The single entry point for updates: runs the checks, offers a release,
// downloads it with the signature-check key and, once the package is saved,
// closes the windows and tells the user how to install it. Nothing is ever
// installed or run: the install command is only shown and copied.
class AutoUpdater : public QObject
{
    Q_OBJECT

public:
    // Checks go to the running application's URL provider and packages are
    // checked with the key built into the program.
    AutoUpdater();
    // Checks go to the given address and packages are checked with the key.
    AutoUpdater(UpdateFeed::UpdateCheckUrl updateCheckUrl, const QString &publicKey);

    void checkForUpdatesInBackground();
    void checkForUpdates();

    // The command that installs the package at the path, the path quoted for
    // a POSIX shell so that it stays one argument whatever it holds.
    static QString installCommand(const QString &installerFile);

public Q_SLOTS:
    void showUpdateDialog(bool interactiveMode);
    void installUpdate(const QString &downloadUrl, const QString &downloadSignature);
    void onDownloadFinished(const QString &installerFile);

private:
    UpdateFeed m_feed;
    QString m_publicKey;
};
