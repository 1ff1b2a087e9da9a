#pragma once

#include <QCoreApplication>
#include <QString>

class Exporter;
class QWidget;

// Where a document is published: a file ending in the exporter's extension,
// or an existing folder for an exporter that splits its output.
class PublishTarget
{
    Q_DECLARE_TR_FUNCTIONS(MainWindow)

public:
    // Whether the target can be published to as it stands: an existing
    // folder for a multi-file exporter, else a name ending in the exporter's
    // extension exactly as written, as the game looks the file up by it;
    // any name when the exporter has no extension. An empty one never can.
    // The window and the command line both ask this.
    static bool fits(const Exporter *exporter, const QString &target);
    // The stored target, else the last one chosen in any document.
    static QString suggestion(const QString &storedTarget);
    // Asks for a file or a folder, starting at the suggestion; a file name
    // without the exporter's extension gets it. Empty when cancelled, and
    // when the choice is a path the project may not keep (ProjectPathRule),
    // which a box refuses with the reason.
    static QString ask(QWidget *parent, const Exporter *exporter, const QString &suggestion);
    // Remembered for the next document that has no target.
    static void remember(const QString &target);

private:
    // The dialog's answer, with the extension it lacked.
    static QString choose(QWidget *parent, const Exporter *exporter, const QString &suggestion);
};
