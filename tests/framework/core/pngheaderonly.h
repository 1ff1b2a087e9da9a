#pragma once

#include <QByteArray>
#include <QSize>
#include <QtEndian>

// A PNG file of a few dozen bytes: the signature, an IHDR chunk declaring the
// given size for 8-bit RGBA pixels, an empty IDAT chunk and IEND. A reader
// that trusted the header would allocate the declared size before finding
// that there are no pixels.
inline QByteArray pngHeaderOnly(const QSize &declared)
{
    QByteArray file("\x89PNG\r\n\x1a\n", 8);
    const auto appendBigEndian = [](QByteArray &bytes, quint32 value) {
        char big[4];
        qToBigEndian(value, big);
        bytes.append(big, 4);
    };
    const auto appendChunk = [&](const QByteArray &type, const QByteArray &data) {
        const QByteArray checked = type + data;
        quint32 crc = 0xffffffffu;
        for (const char byte : checked) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
        }
        appendBigEndian(file, quint32(data.size()));
        file.append(checked);
        appendBigEndian(file, crc ^ 0xffffffffu);
    };
    QByteArray header;
    appendBigEndian(header, quint32(declared.width()));
    appendBigEndian(header, quint32(declared.height()));
    header.append("\x08\x06\x00\x00\x00", 5);
    appendChunk("IHDR", header);
    appendChunk("IDAT", QByteArray());
    appendChunk("IEND", QByteArray());
    return file;
}
