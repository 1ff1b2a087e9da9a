/*
 * Limits what a rich-text document can load to files compiled into the program, answering other
 * picture requests with one transparent pixel.
 */
#include "ownresourcesdocument.h"

#include <QFile>
#include <QImage>
#include <QUrl>

OwnResourcesDocument::OwnResourcesDocument(QObject *parent) : QTextDocument(parent) { }

bool OwnResourcesDocument::isOwnResource(const QUrl &name)
{
    if (name.scheme() == QLatin1String("qrc"))
        return true;
    return name.scheme().isEmpty() && name.host().isEmpty()
        && name.path().startsWith(QLatin1Char(':'));
}

QVariant OwnResourcesDocument::loadResource(int type, const QUrl &name)
{
    if (isOwnResource(name)) {
        // QFile knows resources by their colon path, so "qrc:/icons/a.png" is opened as
        // ":/icons/a.png"; a name without a scheme already has that form.
        const QString path = name.scheme().isEmpty() ? name.path() : QLatin1Char(':') + name.path();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            return file.readAll();
    }
    if (type != ImageResource)
        return QVariant();
    QImage empty(1, 1, QImage::Format_ARGB32);
    empty.fill(Qt::transparent);
    return empty;
}
