#pragma once

#include <QDir>
#include <QFile>
#include <QString>

// Writes exporter folders for the tests.
namespace ExporterFolder {

// The elements without which no description loads.
inline QString requiredElements()
{
    return QStringLiteral("<yAxisDirection>up</yAxisDirection>"
                          "<origin><type>anchorpoint</type></origin>"
                          "<physicsEngine>generic</physicsEngine>");
}

// A loadable description. The given elements come before the required ones,
// so they win over required elements of the same name.
inline QString description(const QString &elements = QString())
{
    return QStringLiteral("<exporter>") + elements + requiredElements()
            + QStringLiteral("</exporter>");
}

// Writes parent/folder/exporter.xml and returns the folder's path.
inline QString write(const QString &parent, const QString &folder, const QString &xml)
{
    const QString path = parent + QLatin1Char('/') + folder;
    QDir().mkpath(path);
    QFile file(path + QStringLiteral("/exporter.xml"));
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(file.fileName()));
    file.write(xml.toUtf8());
    return path;
}

} // namespace ExporterFolder
