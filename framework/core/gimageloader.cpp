#include "gimageloader.h"

#include "filetools.h"
#include "glogstream.h"

#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <sys/stat.h>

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

// A file that stops giving bytes once its reader's job is abandoned.
class AbandonableFile : public QFile
{
public:
    AbandonableFile(const QString &path, const std::atomic<bool> *abandoned)
        : QFile(path), m_abandoned(abandoned)
    {
    }

    bool isAbandoned() const { return m_abandoned && m_abandoned->load(); }

protected:
    qint64 readData(char *data, qint64 maxSize) override
    {
        if (isAbandoned())
            return -1;
        return QFile::readData(data, maxSize);
    }

private:
    const std::atomic<bool> *m_abandoned;
};

enum class FileKind { Missing, Folder, Other, Regular };

// What the path names, links followed as the opening follows them: for a
// file of the system's one look, where QFileInfo would ask twice; Qt's
// resources are no files of the system's.
FileKind kindOf(const QString &path)
{
    if (path.startsWith(QLatin1Char(':'))) {
        const QFileInfo info(path);
        if (!info.exists())
            return FileKind::Missing;
        return info.isDir() ? FileKind::Folder : info.isFile() ? FileKind::Regular : FileKind::Other;
    }
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return FileKind::Missing;
    if (S_ISDIR(status.st_mode))
        return FileKind::Folder;
    return S_ISREG(status.st_mode) ? FileKind::Regular : FileKind::Other;
}

} // namespace

QString GImageLoader::openForReading(QFile &file)
{
    const QString path = file.fileName();
    if (path.isEmpty())
        return tr("Failed to load image: no file given");
    switch (kindOf(path)) {
    case FileKind::Missing:
        return tr("Failed to load image %1: file not found").arg(path);
    case FileKind::Folder:
        return tr("Failed to load image %1: it is a folder").arg(path);
    case FileKind::Other:
        return tr("Failed to load image %1: not a regular file").arg(path);
    case FileKind::Regular:
        break;
    }
    // The image reader calls every file it cannot open "not found".
    if (!file.open(QIODevice::ReadOnly))
        return tr("Failed to load image %1: %2").arg(path, file.errorString());
    return QString();
}

QSize GImageLoader::checkedSize(QImageReader &reader, QFile &file, QString *errorMessage,
                                Refusals refusals)
{
    // A look ahead stays quiet: the load that follows tells.
    const auto refuseHere = [refusals, errorMessage](const QString &message) {
        if (refusals == Refusals::Logged)
            refuseLoudly(message, errorMessage);
        else
            refuse(message, errorMessage);
    };
    const QString path = file.fileName();
    // Such a path names no file; not even its existence is asked.
    const QString unnameable = FileTools::unnameablePathReason(path);
    if (!unnameable.isEmpty()) {
        refuse(tr("Failed to load image: %1").arg(unnameable), errorMessage);
        return QSize();
    }
    const QString unusable = openForReading(file);
    if (!unusable.isEmpty()) {
        if (QFileInfo::exists(path))
            refuseHere(unusable);
        else
            refuse(unusable, errorMessage);
        return QSize();
    }
    // The reader takes the file's suffix as its first guess of the format.
    reader.setDevice(&file);
    const QSize declared = reader.size();
    if (!declared.isValid()) {
        refuseHere(tr("Failed to load image %1: %2").arg(path, reader.errorString()));
        return QSize();
    }
    if (declared.width() > maximumImageSide || declared.height() > maximumImageSide) {
        refuseHere(tr("Image %1 is too large: %2 x %3 pixels, at most %4 pixels on a side "
                      "can be loaded")
                       .arg(path)
                       .arg(declared.width())
                       .arg(declared.height())
                       .arg(maximumImageSide));
        return QSize();
    }
    if (errorMessage)
        errorMessage->clear();
    return declared;
}

QImage GImageLoader::load(const QString &path, QString *errorMessage,
                          const std::atomic<bool> *abandoned)
{
    AbandonableFile file(path, abandoned);
    QImageReader reader;
    if (!checkedSize(reader, file, errorMessage).isValid())
        return QImage();
    QImage image = reader.read();
    if (file.isAbandoned())
        return refuse(tr("Reading image %1 was abandoned").arg(path), errorMessage);
    if (image.isNull())
        return refuseLoudly(tr("Failed to load image %1: %2").arg(path, reader.errorString()),
                            errorMessage);
    return image;
}

QSize GImageLoader::declaredSize(const QString &path, QString *errorMessage)
{
    QFile file(path);
    QImageReader reader;
    return checkedSize(reader, file, errorMessage);
}

QSize GImageLoader::quietDeclaredSize(const QString &path)
{
    QFile file(path);
    QImageReader reader;
    return checkedSize(reader, file, nullptr, Refusals::Quiet);
}
