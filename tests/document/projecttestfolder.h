/*
 * Builds the whole tree in its constructor, so a test only has to create one and ask for paths.
 * The files vanish with the object, because the temporary folder deletes itself. The exporter goes
 * into the registry shared by the process, and nothing here takes it out again.
 */
#pragma once

#include "documenttestsupport.h"
#include "exporterfolder.h"
#include "exporterregistry.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

// A temporary tree for the project file tests: the exporter "testexporter"
// (alias "oldtest") registered with the process's registry, a project folder
// holding images/a.png (4 x 2) and images/b.png (8 x 6), and elsewhere/c.png
// (5 x 5) beside the project folder.
class ProjectTestFolder
{
public:
    ProjectTestFolder()
    {
        if (!m_root.isValid())
            qFatal("no temporary folder");
        const QString exporters = path(QStringLiteral("exporters"));
        ExporterFolder::write(
            exporters, QStringLiteral("testexporter"),
            ExporterFolder::description(QStringLiteral("<name>testexporter</name>"
                                                       "<displayName>Test exporter</displayName>"
                                                       "<aliases>oldtest</aliases>")));
        ExporterRegistry::instance()->loadFolder(exporters);

        // Creates the project folder as well, since mkpath makes missing parents. The images can
        // be saved only once their folders exist.
        QDir().mkpath(projectPath(QStringLiteral("images")));
        QDir().mkpath(path(QStringLiteral("elsewhere")));
        DocumentTestSupport::writeImage(projectPath(QStringLiteral("images/a.png")), QSize(4, 2));
        DocumentTestSupport::writeImage(projectPath(QStringLiteral("images/b.png")), QSize(8, 6));
        DocumentTestSupport::writeImage(path(QStringLiteral("elsewhere/c.png")), QSize(5, 5));
    }

    QString path(const QString &relative) const { return m_root.filePath(relative); }
    QString projectPath(const QString &relative) const
    {
        return path(QStringLiteral("project/") + relative);
    }

    // Replaces a file in the project folder, whose subfolder must already exist. A short write
    // ends the test program.
    QString write(const QString &relative, const QByteArray &bytes) const
    {
        const QString target = projectPath(relative);
        QFile file(target);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(target));
        return target;
    }

    // An unreadable file gives an empty array, as an empty file does.
    static QByteArray read(const QString &path)
    {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return QByteArray();
        return file.readAll();
    }

private:
    QTemporaryDir m_root;
};
