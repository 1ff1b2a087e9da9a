/*
 * Checks that starting an early write-back leaves both the file and the process's descriptors as
 * the caller had them. The open descriptors are counted before the start and again after it, once
 * with threads allowed and once with none.
 */
#include "earlywriteback.h"
#include "opendescriptors.h"
#include "testmain.h"
#include "threadrefusal.h"

#include <QDir>
#include <QTemporaryFile>
#include <QtTest>

#include <unistd.h>

class TestEarlyWriteBack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theFileStaysTheCallersAndNoDescriptorIsLeft_data();
    void theFileStaysTheCallersAndNoDescriptorIsLeft();
    void aDescriptorThatIsNoFileIsLeftAlone();
};

void TestEarlyWriteBack::theFileStaysTheCallersAndNoDescriptorIsLeft_data()
{
    QTest::addColumn<int>("startsAllowed");
    QTest::newRow("a thread") << 1000000;
    QTest::newRow("no thread starts") << 0;
}

void TestEarlyWriteBack::theFileStaysTheCallersAndNoDescriptorIsLeft()
{
    QFETCH(int, startsAllowed);
    QTemporaryFile file;
    QVERIFY(file.open());
    QCOMPARE(file.write("rendered"), qint64(8));
    // QTemporaryFile buffers what it is given; unflushed, these eight bytes would land after the
    // five that ::write sends past the buffer.
    QVERIFY(file.flush());
    const int before = openDescriptors();
    {
        const ThreadRefusal refusal(startsAllowed);
        EarlyWriteBack::start(file.handle());
    }
    // The caller goes on with its own descriptor meanwhile.
    QCOMPARE(::write(file.handle(), " text", 5), ssize_t(5));
    // Polled, since a descriptor held on another thread may be closed only after start() has
    // returned.
    QTRY_COMPARE(openDescriptors(), before);
    QVERIFY(file.seek(0));
    QCOMPARE(file.readAll(), QByteArray("rendered text"));
}

void TestEarlyWriteBack::aDescriptorThatIsNoFileIsLeftAlone()
{
    const int before = openDescriptors();
    EarlyWriteBack::start(-1);
    EarlyWriteBack::start(1 << 20);
    QCOMPARE(openDescriptors(), before);
}

VELTRANE_TEST_GUILESS_MAIN(TestEarlyWriteBack)
#include "tst_earlywriteback.moc"
