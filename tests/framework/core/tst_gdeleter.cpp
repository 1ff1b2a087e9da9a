/*
 * Checks the queue behind GDeleteLater::deleteLater, which GDeleter empties either from the event
 * loop or on a direct runDeletion call. Tracked objects write their names to a journal as they are
 * destroyed, so one comparison shows which objects went, in what order and how often. The harder
 * cases change the queue from outside a run or from a destructor in the middle of one.
 */
#include "gdeletelater.h"
#include "gdeleter.h"
#include "testmain.h"

namespace {

// Writes its name to a shared journal when it goes, and can take another
// object with it or hand in a new one from its destructor.
class Tracked : public GDeleteLater
{
public:
    Tracked(const QString &name, QStringList &journal) : m_name(name), m_journal(journal) { }
    ~Tracked() override
    {
        // Written before the victim is deleted, so an owner stands ahead of what it takes along.
        m_journal.append(m_name);
        delete m_victim;
        if (m_successor)
            m_successor->deleteLater();
    }

    Tracked *m_victim = nullptr;
    Tracked *m_successor = nullptr;

private:
    QString m_name;
    // Only a reference, so the journal has to outlive the object; the tests declare it first.
    QStringList &m_journal;
};

} // namespace

class TestGDeleter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void deletesWhenTheEventLoopRuns();
    void objectHandedInTwiceIsDeletedOnce();
    void objectDestroyedDirectlyLeavesTheQueue();
    void destructorDeletingAQueuedObject();
    void objectHandedInDuringARunWaitsForTheNext();
    void instanceIsProcessWide();
};

void TestGDeleter::deletesWhenTheEventLoopRuns()
{
    QStringList journal;
    (new Tracked("a", journal))->deleteLater();
    (new Tracked("b", journal))->deleteLater();
    (new Tracked("c", journal))->deleteLater();
    QVERIFY(journal.isEmpty());
    QCoreApplication::processEvents();
    QCOMPARE(journal, QStringList({"a", "b", "c"}));
}

void TestGDeleter::objectHandedInTwiceIsDeletedOnce()
{
    QStringList journal;
    auto *twice = new Tracked("twice", journal);
    twice->deleteLater();
    (new Tracked("other", journal))->deleteLater();
    // Handing in again neither adds an entry nor moves the object back: "twice" still goes before
    // "other".
    twice->deleteLater();
    QCoreApplication::processEvents();
    QCOMPARE(journal, QStringList({"twice", "other"}));
}

void TestGDeleter::objectDestroyedDirectlyLeavesTheQueue()
{
    QStringList journal;
    auto *direct = new Tracked("direct", journal);
    direct->deleteLater();
    direct->deleteLater();
    (new Tracked("queued", journal))->deleteLater();
    // Both requests must be forgotten here, or the run below would delete freed memory.
    delete direct;
    QCoreApplication::processEvents();
    QCOMPARE(journal, QStringList({"direct", "queued"}));

    // A stack object handed in and gone before the run is not touched.
    {
        // Its destructor writes "stack" at the closing brace. An entry left in the queue would
        // make the run delete an object that was never on the heap.
        Tracked onStack("stack", journal);
        onStack.deleteLater();
    }
    GDeleter::instance()->runDeletion();
    QCOMPARE(journal, QStringList({"direct", "queued", "stack"}));
}

void TestGDeleter::destructorDeletingAQueuedObject()
{
    QStringList journal;
    auto *owner = new Tracked("owner", journal);
    auto *owned = new Tracked("owned", journal);
    owner->m_victim = owned;
    owner->deleteLater();
    owned->deleteLater();
    (new Tracked("last", journal))->deleteLater();
    // Deleting "owner" destroys "owned" while it still waits in the same run. The run must drop
    // it, not delete it again, and still reach "last".
    GDeleter::instance()->runDeletion();
    QCOMPARE(journal, QStringList({"owner", "owned", "last"}));
}

void TestGDeleter::objectHandedInDuringARunWaitsForTheNext()
{
    QStringList journal;
    auto *first = new Tracked("first", journal);
    first->m_successor = new Tracked("successor", journal);
    first->deleteLater();
    GDeleter::instance()->runDeletion();
    // The successor was queued by the destructor of "first", yet this run ends without it. Its
    // arrival schedules another run, which processEvents then carries out.
    QCOMPARE(journal, QStringList({"first"}));
    QCoreApplication::processEvents();
    QCOMPARE(journal, QStringList({"first", "successor"}));
}

void TestGDeleter::instanceIsProcessWide()
{
    GDeleter *deleter = GDeleter::instance();
    QVERIFY(deleter);
    QCOMPARE(GDeleter::instance(), deleter);
    // A parent would delete the shared instance along with itself.
    QVERIFY(!deleter->parent());
}

VELTRANE_TEST_GUILESS_MAIN(TestGDeleter)
#include "tst_gdeleter.moc"
