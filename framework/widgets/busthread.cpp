#include "busthread.h"

#include "systembounds.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLoggingCategory>
#include <QThread>

#include <algorithm>

Q_LOGGING_CATEGORY(busLog, "veltrane.widgets.bus")

namespace {

// Qt's class that owns the bus thread: it moves itself to that thread just
// before starting it, and the application's filters see the move.
const char busThreadClass[] = "QDBusConnectionManager";
// A name no connection of Qt's or the program's has: leaving it builds Qt's
// bus thread and asks nothing of it.
const QString unusedConnection = QStringLiteral("veltrane-unused-connection");
constexpr unsigned long firstPauseMs = 10;
constexpr unsigned long longestPauseMs = 500;

class BusThreadCatcher : public QObject
{
public:
    explicit BusThreadCatcher(QThread *&caught) : m_caught(caught) { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ThreadChange
            && qstrcmp(watched->metaObject()->className(), busThreadClass) == 0)
            m_caught = qobject_cast<QThread *>(watched);
        return false;
    }

private:
    QThread *&m_caught;
};

} // namespace

QThread *&BusThread::qtThread()
{
    static QThread *thread = nullptr;
    return thread;
}

bool BusThread::start()
{
    static bool built = false;
    QThread *&thread = qtThread();
    if (!built && QCoreApplication::instance()) {
        built = true;
        BusThreadCatcher catcher(thread);
        QCoreApplication::instance()->installEventFilter(&catcher);
        QDBusConnection::disconnectFromBus(unusedConnection);
        QCoreApplication::instance()->removeEventFilter(&catcher);
    }
    if (!thread)
        return false;
    // Asked again only where the system would start it, so that Qt does not
    // report each refusal; a thread Qt ended is not started again.
    if (!thread->isRunning() && !thread->isFinished()
        && SystemBounds::hasRoom(SystemBounds::Bound::Threads, 1))
        thread->start();
    return thread->isRunning();
}

bool BusThread::startWaiting(std::chrono::milliseconds bound)
{
    QElapsedTimer waited;
    waited.start();
    unsigned long pauseMs = firstPauseMs;
    bool told = false;
    while (!start()) {
        if (!qtThread() || qtThread()->isFinished())
            return true;
        if (waited.hasExpired(bound.count()))
            return false;
        if (!told) {
            told = true;
            qCWarning(busLog) << "The system starts no more threads for this program; it waits "
                                 "for one to reach the desktop's bus.";
        }
        QThread::msleep(pauseMs);
        pauseMs = std::min(pauseMs * 2, longestPauseMs);
    }
    return true;
}

QDBusConnection BusThread::sessionBus()
{
    return start() ? QDBusConnection::sessionBus() : QDBusConnection(QString());
}
