#pragma once

#include <QByteArray>
#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QString>

// Reads back the files the program wrote. Both give an empty result rather
// than fail, so the check that follows names what is wrong.
namespace OutputFiles {

inline QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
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
