#include "colorschemesource.h"
#include "testmain.h"
#include "threadrefusal.h"

// Qt's first bus connection starts a thread of its own and waits for it on
// the calling thread for ever when the system refuses it. The scheme, asked
// for while the window starts, must never wait that way: where no thread can
// start, it is read from no bus and is Unknown. Run as the process's first
// use of the bus, so that Qt's bus thread has not started before.
class TestColorSchemeWithoutThreads : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theSchemeIsUnknownWithoutWaiting();
};

void TestColorSchemeWithoutThreads::theSchemeIsUnknownWithoutWaiting()
{
    const ThreadRefusal refusal;
    const ColorSchemeSource *source = ColorSchemeSource::instance();
    QCOMPARE(source->scheme(), ColorSchemeSource::Scheme::Unknown);
    QVERIFY(ThreadRefusal::refused() > 0);
}

VELTRANE_TEST_GUILESS_MAIN(TestColorSchemeWithoutThreads)
#include "tst_colorschemewithoutthreads.moc"
