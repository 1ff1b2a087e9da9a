#pragma once

#include <QString>
#include <QTextStream>

#include <memory>

// A text stream whose text replaces a file, as UTF-8, through a SaveFile
// only on commit(). The text is encoded and written on Qt's global thread
// pool while the caller goes on producing it, so a long text costs its
// producer little more than the producing. The bytes equal the whole
// text's toUtf8(), however the stream happens to be flushed.
class TextSaveStream
{
public:
    explicit TextSaveStream(const QString &path);
    // Without a commit the file stays as it was.
    ~TextSaveStream();
    TextSaveStream(const TextSaveStream &) = delete;
    TextSaveStream &operator=(const TextSaveStream &) = delete;

    // False when the file cannot be written; the stream then discards.
    bool isOpen() const;
    QTextStream *stream() { return &m_stream; }
    // Where stream() writes to, for a writer that encodes its text itself:
    // it takes the text as UTF-16 code units, little-endian. Text written
    // here goes after what stream() has flushed.
    QIODevice *device();
    // Throws "Failed to write %1: %2" when any write failed.
    void commit();

private:
    class Writer;

    QString m_path;
    std::unique_ptr<Writer> m_writer;
    QTextStream m_stream;
};
