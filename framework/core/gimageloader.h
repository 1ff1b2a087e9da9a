#pragma once

#include <QCoreApplication>
#include <QImage>
#include <QString>

// The one way the program reads image files. The size the file declares in
// its header is checked before anything is decoded, so a crafted header
// cannot make the decoder allocate gigabytes; a format that does not tell its
// size is refused for the same reason. Only regular files are read: devices
// and FIFOs would block the reader.
class GImageLoader
{
    Q_DECLARE_TR_FUNCTIONS(GImageLoader)

public:
    // Larger declared sizes, on either side, are refused.
    static constexpr int maximumImageSide = 16384;

    // The decoded image, or a null image with the reason in errorMessage (when
    // given); a refusal is also logged as a warning.
    static QImage load(const QString &path, QString *errorMessage = nullptr);
};
