#pragma once

#include <QByteArray>
#include <QDirIterator>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>
#include <QStringList>

// Reads back the files the program wrote. Both give an empty result rather
// than fail, so the check that follows names what is wrong.
namespace OutputFiles {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The temporary files of unfinished saves, and the staging folders of
// unfinished publishes, anywhere below the folder.
inline QStringList partialFilesBelow(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.vlt-partial")},
                    QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    return files;
}

// Warns with the text itself when it is not valid JSON.
inline QJsonDocument parseJson(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning("invalid JSON at %d: %s\n%s", error.offset, qPrintable(error.errorString()),
                 data.constData());
    return document;
}

} // namespace OutputFiles
