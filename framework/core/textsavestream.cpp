#include "textsavestream.h"

#include "filetools.h"
#include "savefile.h"

#include <QMutex>
#include <QMutexLocker>
#include <QQueue>
#include <QRunnable>
#include <QSemaphore>
#include <QThreadPool>
#include <QWaitCondition>
#include <QtEndian>

// Receives the stream's text as UTF-16, in the pieces the stream flushes, and
// hands it to one pool task that encodes and writes it in order. The file
// belongs to that task until finish() returns.
class TextSaveStream::Writer : public QIODevice
{
public:
    explicit Writer(const QString &path) : m_file(path), m_drainTask(this)
    {
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    ~Writer() override { finish(); }

    void openFile() { m_running = m_file.open(QIODevice::WriteOnly); }
    // Returns when everything handed over has been written.
    void finish()
    {
        m_running = false;
        if (!m_draining)
            return;
        {
            const QMutexLocker locker(&m_mutex);
            m_finished = true;
        }
        m_arrived.wakeOne();
        // A pool whose threads are all busy elsewhere may not have started
        // the task yet; the calling thread then runs it itself.
        if (QThreadPool::globalInstance()->tryTake(&m_drainTask))
            m_drainTask.run();
        m_drained.acquire();
        m_draining = false;
    }
    bool fileOpen() const { return m_file.isOpen(); }
    SaveFile &file() { return m_file; }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        if (!m_running)
            return length;
        // The stream writes whole code units.
        QString piece(int(length / 2), Qt::Uninitialized);
        qFromLittleEndian<ushort>(data, piece.size(), piece.data());
        {
            const QMutexLocker locker(&m_mutex);
            m_pieces.enqueue(piece);
        }
        m_arrived.wakeOne();
        // The task starts with the first text, not before, so that it does
        // not hold a pool thread idle while the caller's other pool work
        // (the convex pieces of a publish) still needs the threads.
        if (!m_draining) {
            m_draining = true;
            QThreadPool::globalInstance()->start(&m_drainTask);
        }
        return length;
    }

private:
    class DrainTask : public QRunnable
    {
    public:
        explicit DrainTask(Writer *writer) : m_writer(writer) { setAutoDelete(false); }
        void run() override
        {
            m_writer->drain();
            m_writer->m_drained.release();
        }

    private:
        Writer *m_writer;
    };

    void drain()
    {
        // A high surrogate at the end of a piece waits for the next piece,
        // which may begin with its low half.
        QString carried;
        for (;;) {
            QString piece;
            {
                const QMutexLocker locker(&m_mutex);
                while (m_pieces.isEmpty() && !m_finished)
                    m_arrived.wait(&m_mutex);
                if (m_pieces.isEmpty())
                    break;
                piece = m_pieces.dequeue();
            }
            if (!carried.isEmpty())
                piece.prepend(carried);
            carried.clear();
            if (!piece.isEmpty() && piece.at(piece.size() - 1).isHighSurrogate()) {
                carried = piece.right(1);
                piece.chop(1);
            }
            write(piece);
        }
        write(carried);
    }
    // The save file keeps the first failure and refuses what follows it.
    void write(const QString &text)
    {
        if (!text.isEmpty())
            m_file.write(text.toUtf8());
    }

    SaveFile m_file;
    // Both touched by the stream's thread only.
    bool m_running = false;
    bool m_draining = false;
    QMutex m_mutex;
    QWaitCondition m_arrived;
    QQueue<QString> m_pieces;
    bool m_finished = false;
    QSemaphore m_drained;
    DrainTask m_drainTask;
};

TextSaveStream::TextSaveStream(const QString &path)
    : m_path(path), m_writer(std::make_unique<Writer>(path))
{
    m_writer->openFile();
    m_stream.setDevice(m_writer.get());
    // The writer takes the characters as they are and encodes them itself.
    m_stream.setCodec("UTF-16LE");
}

TextSaveStream::~TextSaveStream()
{
    // Without a commit, what the stream still holds is not wanted.
    m_writer->finish();
    m_stream.setDevice(nullptr);
}

QIODevice *TextSaveStream::device()
{
    return m_writer.get();
}

bool TextSaveStream::isOpen() const
{
    return m_writer->fileOpen();
}

void TextSaveStream::commit()
{
    m_stream.flush();
    m_writer->finish();
    FileTools::commitSaveFile(m_writer->file(), m_path);
}
