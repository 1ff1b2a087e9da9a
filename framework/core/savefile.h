#pragma once

#include <QIODevice>
#include <QSaveFile>
#include <QString>

// The one way the program replaces a file. The bytes go to a temporary file
// beside the target, which commit() renames over the target only when every
// write, the flush and the sync to disk succeeded; otherwise, and without a
// commit, the target stays as it was, byte for byte. errorString() is the
// system's reason for the first failure: QFile leaves it empty when a write
// stops part way, as on a disk that fills up, so errno is asked then. After
// a failure every further write fails too.
class SaveFile : public QIODevice
{
public:
    explicit SaveFile(const QString &path);
    ~SaveFile() override;

    // Only write-only modes are accepted.
    bool open(OpenMode mode) override;
    bool isSequential() const override { return true; }
    bool commit();

protected:
    qint64 readData(char *data, qint64 maxLength) override;
    qint64 writeData(const char *data, qint64 length) override;

private:
    void recordFailure();

    QSaveFile m_file;
    bool m_failed = false;
};
