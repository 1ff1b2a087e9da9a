#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

// A FIFO for tests of code that must refuse one without opening it. The
// object holds the writing end open, so an opening for reading does not
// wait; a reader that reads it after all meets the end of the data when the
// deadline passes or the object goes, whichever comes first. A test of the
// refusal thus fails instead of hanging. The FIFO goes with the object.
class GuardedFifo
{
public:
    GuardedFifo(const QString &path, std::chrono::milliseconds deadline)
        : m_name(QFile::encodeName(path))
    {
        if (mkfifo(m_name.constData(), 0600) != 0)
            return;
        // Read and write: this opening needs no reader on the other side.
        m_writer = ::open(m_name.constData(), O_RDWR | O_CLOEXEC);
        if (m_writer < 0)
            return;
        m_guard = std::thread([this, deadline] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_released.wait_for(lock, deadline, [this] { return m_releasing; });
            ::close(m_writer);
        });
    }
    ~GuardedFifo()
    {
        if (m_guard.joinable()) {
            {
                const std::lock_guard<std::mutex> lock(m_mutex);
                m_releasing = true;
            }
            m_released.notify_one();
            m_guard.join();
        }
        ::unlink(m_name.constData());
    }
    GuardedFifo(const GuardedFifo &) = delete;
    GuardedFifo &operator=(const GuardedFifo &) = delete;

    bool isReady() const { return m_guard.joinable(); }

private:
    QByteArray m_name;
    int m_writer = -1;
    std::mutex m_mutex;
    std::condition_variable m_released;
    bool m_releasing = false;
    std::thread m_guard;
};
