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
