#include "testmain.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

namespace {

// A display number whose server's socket is not there.
QString unservedDisplay()
{
    int number = 4711;
    while (QFileInfo::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    return QStringLiteral(":%1").arg(number);
}

} // namespace

// The window asked for where no display answers says so and fails, instead
// of Qt's abort, which tells the user to reinstall the program.
class TestWindowWithoutDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void saysThatNoDisplayWasFound_data();
    void saysThatNoDisplayWasFound();
};

void TestWindowWithoutDisplay::saysThatNoDisplayWasFound_data()
{
    QTest::addColumn<QString>("display");
    QTest::addColumn<QString>("reason");

    QTest::newRow("DISPLAY not set") << QString() << QStringLiteral("DISPLAY is not set.");
    const QString display = unservedDisplay();
    QTest::newRow("no server at DISPLAY")
        << display << QStringLiteral("can't connect to the display %1: ").arg(display);
}

void TestWindowWithoutDisplay::saysThatNoDisplayWasFound()
{
    QFETCH(QString, display);
    QFETCH(QString, reason);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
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
