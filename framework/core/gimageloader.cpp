#include "gimageloader.h"

#include "glogstream.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace {

QImage refuse(const QString &message, QString *errorMessage)
{
    if (errorMessage)
        *errorMessage = message;
    return QImage();
}

// A missing file is an everyday case (a moved sprite) and stays quiet; a
// file that is there but cannot be used deserves a line in the log.
QImage refuseLoudly(const QString &message, QString *errorMessage)
{
    G_WARNING("GImageLoader::load") << message;
    return refuse(message, errorMessage);
}

} // namespace

QString GImageLoader::unusableFileReason(const QString &path)
{
    if (path.isEmpty())
        return tr("Failed to load image: no file given");
    const QFileInfo info(path);
    if (!info.exists())
        return tr("Failed to load image %1: file not found").arg(path);
    if (info.isDir())
        return tr("Failed to load image %1: it is a folder").arg(path);
    if (!info.isFile())
        return tr("Failed to load image %1: not a regular file").arg(path);
    // The image reader calls every file it cannot open "not found".
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return tr("Failed to load image %1: %2").arg(path, file.errorString());
    return QString();
}

QSize GImageLoader::checkedSize(QImageReader &reader, const QString &path, QString *errorMessage)
{
    const QString unusable = unusableFileReason(path);
    if (!unusable.isEmpty()) {
        if (QFileInfo::exists(path))
            refuseLoudly(unusable, errorMessage);
        else
            refuse(unusable, errorMessage);
        return QSize();
    }
    reader.setFileName(path);
    const QSize declared = reader.size();
    if (!declared.isValid()) {
        refuseLoudly(tr("Failed to load image %1: %2").arg(path, reader.errorString()),
                     errorMessage);
        return QSize();
    }
    if (declared.width() > maximumImageSide || declared.height() > maximumImageSide) {
        refuseLoudly(tr("Image %1 is too large: %2 x %3 pixels, at most %4 pixels on a side "
                        "can be loaded")
                         .arg(path)
                         .arg(declared.width())
                         .arg(declared.height())
                         .arg(maximumImageSide),
                     errorMessage);
        return QSize();
    }
    if (errorMessage)
        errorMessage->clear();
    return declared;
}

QImage GImageLoader::load(const QString &path, QString *errorMessage)
{
    QImageReader reader;
    if (!checkedSize(reader, path, errorMessage).isValid())
        return QImage();
    QImage image = reader.read();
    if (image.isNull())
        return refuseLoudly(tr("Failed to load image %1: %2").arg(path, reader.errorString()),
                            errorMessage);
    return image;
}

QSize GImageLoader::declaredSize(const QString &path, QString *errorMessage)
{
    QImageReader reader;
    return checkedSize(reader, path, errorMessage);
}
