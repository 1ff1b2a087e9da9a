#include "testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// X11 servers listen on TCP at this port plus the display's number.
const int firstTcpPort = 6000;

// A display number whose server's socket is not there.
QString unservedDisplay()
{
    int number = 4711;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

// A display's port on 127.0.0.1 held by the test and never listened on, so
// that a connection to it is refused, as one to a forwarding that has ended.
class RefusingDisplay
{
public:
    RefusingDisplay()
    {
        for (int number = 100; number < 1000 && m_socket < 0; ++number) {
            const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_in address {};
            address.sin_family = AF_INET;
            address.sin_port = htons(quint16(firstTcpPort + number));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0) {
                m_socket = socket;
                m_number = number;
            } else {
                ::close(socket);
            }
        }
    }
    ~RefusingDisplay()
    {
        if (m_socket >= 0)
            ::close(m_socket);
    }
    RefusingDisplay(const RefusingDisplay &) = delete;
    RefusingDisplay &operator=(const RefusingDisplay &) = delete;

    bool isValid() const { return m_socket >= 0; }
    int number() const { return m_number; }

private:
    int m_socket = -1;
    int m_number = 0;
};

} // namespace

// The window asked for where no display it can use answers says why and
// fails, instead of Qt's abort, which tells the user to reinstall the
// program: no display, one whose server is not there or refuses, a name of
// no display, and a screen the server lacks.
class TestWindowWithoutDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void saysThatNoDisplayWasFound_data();
    void saysThatNoDisplayWasFound();
    void saysThatTheScreenIsMissing();
    void saysThatTheDisplayRefusedTheConnection();

private:
    // Starts the window on the display, with the screen's key or none; it
    // must fail with the reason.
    void checkRefused(const QString &display, const QString &reason, bool withKey = true);

    RefusingDisplay m_refusing;
};

void TestWindowWithoutDisplay::initTestCase()
{
    QVERIFY(m_refusing.isValid());
}

void TestWindowWithoutDisplay::saysThatNoDisplayWasFound_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("reason");

    QTest::newRow("DISPLAY not set") << QString() << QStringLiteral("DISPLAY is not set.");
    const QString display = unservedDisplay();
    QTest::newRow("no server at DISPLAY")
        << display << QStringLiteral("can't connect to the display %1: ").arg(display);
    for (const QString &host : {QStringLiteral("127.0.0.1"), QStringLiteral("localhost")}) {
        for (const QString &screen : {QString(), QStringLiteral(".0")}) {
            const QString tcp
                = QStringLiteral("%1:%2%3").arg(host).arg(m_refusing.number()).arg(screen);
            QTest::addRow("refused at %s", qPrintable(tcp))
                << tcp << QStringLiteral("can't connect to the display %1: ").arg(tcp);
        }
    }
    QTest::newRow("DECnet") << QStringLiteral("::59")
                            << QStringLiteral("::59 names a DECnet display");
    for (const QString &name :
         {QStringLiteral("garbage"), QStringLiteral("host:"), QStringLiteral(":x1")})
        QTest::addRow("no display's name: %s", qPrintable(name))
            << name << QStringLiteral("\"%1\" is not the name of a display").arg(name);
}

void TestWindowWithoutDisplay::saysThatNoDisplayWasFound()
{
    QFETCH(QString, display);
    QFETCH(QString, reason);
    checkRefused(display, reason);
}

void TestWindowWithoutDisplay::saysThatTheScreenIsMissing()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        QSKIP("no X display: CTest runs this on a virtual screen of its own, as "
              "tst_windowwithoutdisplay_screen");
    const QString missing = display.section(QLatin1Char('.'), 0, 0) + QStringLiteral(".7");
    checkRefused(missing, QStringLiteral("the display %1 has no screen 7").arg(missing));
}

void TestWindowWithoutDisplay::saysThatTheDisplayRefusedTheConnection()
{
    const QString display = qEnvironmentVariable("DISPLAY");
    if (display.isEmpty())
        QSKIP("no X display: CTest runs this on a virtual screen of its own, as "
              "tst_windowwithoutdisplay_screen");
    checkRefused(display, QStringLiteral("the display %1 refused the connection: ").arg(display),
                 false);
}

void TestWindowWithoutDisplay::checkRefused(const QString &display, const QString &reason,
                                            bool withKey)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!withKey)
        environment.insert(QStringLiteral("XAUTHORITY"), QStringLiteral("/nonexistent"));
    environment.remove(QStringLiteral("DISPLAY"));
    environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!display.isEmpty())
        environment.insert(QStringLiteral("DISPLAY"), display);
    QProcess window;
    window.setProcessEnvironment(environment);
    window.start(QStringLiteral(VELTRANE_PROGRAM), {QStringLiteral("--gui")});
    window.closeWriteChannel();
    QVERIFY(window.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(window.readAllStandardError());
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(window.exitCode(), 10);
    QVERIFY2(said.startsWith(QStringLiteral("ERROR: No display was found: ") + reason),
             qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral("--process")), qPrintable(said));
    QVERIFY2(!said.contains(QStringLiteral("Reinstalling")), qPrintable(said));
}

VELTRANE_TEST_GUILESS_MAIN(TestWindowWithoutDisplay)
#include "tst_windowwithoutdisplay.moc"
