#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>

class QFile;
class QImageReader;

// The one way the program reads image files. The size the file declares in
// its header is checked before anything is decoded, so a crafted header
// cannot make the decoder allocate gigabytes; a format that does not tell its
// size is refused for the same reason. Only regular files are read: devices
// and FIFOs would block the reader. A path that can name no file (too long,
// or with a control character) is refused before any file is touched.
class GImageLoader
{
    Q_DECLARE_TR_FUNCTIONS(GImageLoader)

public:
    // Larger declared sizes, on either side, are refused.
    static constexpr int maximumImageSide = 16384;

    // The decoded image, or a null image with the reason in errorMessage (when
    // given); a refusal is also logged as a warning. Once abandoned (when
    // given) turns true, the file gives no more bytes: the decode fails at
    // its next read, so a large image stops within moments, quietly.
    static QImage load(const QString &path, QString *errorMessage = nullptr,
                       const std::atomic<bool> *abandoned = nullptr);
    // The size the file declares, judged as load judges it, without decoding
    // the pixels: an invalid size when load would refuse the file before
    // decoding. A valid size does not promise that the pixels decode.
    static QSize declaredSize(const QString &path, QString *errorMessage = nullptr);
    // The same without a line in the log, for a look ahead at what a load
    // will hold; load judges the file again and tells.
    static QSize quietDeclaredSize(const QString &path);

private:
    enum class Refusals { Logged, Quiet };

    // Opens the file for reading once it is known to be a regular file;
    // why it cannot be read at all (none, a missing file, a folder, a device
    // or FIFO, no permission), empty when it is open.
    static QString openForReading(QFile &file);
    // Points the reader at the file and judges its declared size; an invalid
    // size with the reason in errorMessage when the file is refused.
    static QSize checkedSize(QImageReader &reader, QFile &file, QString *errorMessage,
                             Refusals refusals = Refusals::Logged);
};
