/*
 * Tests how ChangeManager carries changes and destructions from observables to observers, at once
 * or gathered between beginChange() and endChange(), and what happens when hooks add, remove or
 * destroy objects on the way. Subjects announce, watchers write what they are told into a shared
 * Journal and then run an optional action, and the tests compare the journal with the expected
 * order. The last group reads the statistics report back from a log file to see stale entries and
 * their purge. The manager is one shared instance, so init() resets it before each test.
 */
#include "changemanager.h"
#include "glogserver.h"
#include "observable.h"
#include "observer.h"
#include "testmain.h"

#include <QRandomGenerator>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

// What the observers of one test saw, in order: "B changed X", "A destroyed X".
struct Journal
{
    // The texts are put together when a hook is called, so they stay readable after the objects
    // are gone.
    QStringList events;
    // Keyed by address and kept after the subject's destruction, because a destroyed hook still
    // looks the name up. A later subject at the same address overwrites the entry.
    QHash<const Observable *, QString> names;
    // Watchers enter in their constructor and leave in their destructor; record() uses this to
    // notice a call to one that no longer exists.
    QSet<const Observer *> liveObservers;
};

class Subject : public Observable
{
public:
    // The journal must be there before the subject, and the name is entered before anyone can
    // register.
    Subject(Journal &journal, const QString &name) { journal.names.insert(this, name); }
};

// A second class, to tell classes apart in the statistics report.
class Body : public Subject
{
public:
    using Subject::Subject;
};

// An observer that records each call and then runs the action set for it, which is how a test
// changes registrations or destroys objects in the middle of a dispatch.
class Watcher : public Observer
{
public:
    Watcher(Journal &journal, const QString &name) : m_journal(journal), m_name(name)
    {
        m_journal.liveObservers.insert(this);
    }
    ~Watcher() override { m_journal.liveObservers.remove(this); }

    void observableChanged(Observable *observable) override
    {
        // Recorded first: after the action this watcher may no longer exist.
        record(QStringLiteral(" changed "), observable);
        // A copy: the action may destroy this watcher and its members.
        const auto action = onChanged;
        if (action)
            action(observable);
    }

    void observableDestroyed(Observable *observable) override
    {
        // The observable is being destroyed, so it serves only as a key to its name here and an
        // action should not call into it.
        record(QStringLiteral(" destroyed "), observable);
        const auto action = onDestroyed;
        if (action)
            action(observable);
    }

    // Empty by default, in which case the hook only records.
    std::function<void(Observable *)> onChanged;
    std::function<void(Observable *)> onDestroyed;

private:
    void record(const QString &what, Observable *observable)
    {
        // QVERIFY returns from record() alone: a failure is noted and the event left out, but the
        // calling hook goes on to its action.
        QVERIFY(m_journal.liveObservers.contains(this));
        m_journal.events.append(m_name + what + m_journal.names.value(observable));
    }

    // A reference that the destructor also uses, so the journal has to outlive the watcher.
    Journal &m_journal;
    QString m_name;
};

// A third class, to tell classes apart in the statistics report.
class Panel : public Watcher
{
public:
    using Watcher::Watcher;
};

namespace {

QStringList events(std::initializer_list<const char *> texts)
{
    QStringList list;
    for (const char *text : texts)
        list.append(QString::fromLatin1(text));
    return list;
}

// The journal and the objects most tests need, bound by name in one line:
// auto &&[journal, x, y, a, b] = Cast {}. Members are destroyed last to first:
// the watchers leave before the subjects, so teardown calls no hook.
struct Cast
{
    // Comes first, so it is built before the subjects and watchers that write to it and destroyed
    // after them. Binding to a temporary with auto && extends its life without a copy, which keeps
    // the addresses that were registered.
    Journal journal;
    Subject x {journal, QStringLiteral("X")};
    Subject y {journal, QStringLiteral("Y")};
    Watcher a {journal, QStringLiteral("A")};
    Watcher b {journal, QStringLiteral("B")};
};

// The texts of the report's lines, without the log prefix.
QStringList statisticsReport()
{
    // Sends the log to a file of its own for one report and takes the lines apart. It returns an
    // empty list if the file cannot be read.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("log.txt"));
    GLogServer *server = GLogServer::instance();
    server->setLogFile(path);
    ChangeManager::instance()->logStatistics();
    // Take the server off this file before it is read and before the temporary directory is
    // deleted with it.
    server->setLogFile(QString());

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringList();
    QStringList texts;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        // The split leaves an empty string after the final line break.
        if (line.isEmpty())
            continue;
        // The third field names the source. A line from elsewhere becomes the whole result, so the
        // failing comparison shows its text.
        if (line.section(QLatin1String(" | "), 2, 2).trimmed() != QLatin1String("ChangeManager"))
            return QStringList({QStringLiteral("unexpected line: ") + line});
        // Everything from the fourth field on, so a separator inside the text survives. The space
        // that ends most texts is kept too, and the expected strings carry it.
        texts.append(line.section(QLatin1String(" | "), 3));
    }
    return texts;
}

} // namespace

class TestChangeManager : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();

    void newestRegistrationIsCalledFirst();
    void repeatedRegistrationCountsOnce();
    void observableWithoutObserversNeverReachesTheManager();
    void observerAddedByHookWaitsForTheNextDispatch();
    void observerRemovedOrDestroyedByHookIsSkipped_data();
    void observerRemovedOrDestroyedByHookIsSkipped();
    void observerDestroyingItselfInItsHook();
    void hookAnnouncesAnotherChange();
    void observableDestroyedInsideItsOwnDispatch();
    void destroyingAnObservableTellsEachObserverOnce();
    void destroyingAnObserverCallsNoHook();
    void observerDestroyedInsideDestroyedHook();
    void batchDeliversEachObservableOnceAtItsLastPlace();
    void nestedBatchDeliversAtTheOutermostEnd();
    void observableDestroyedInsideBatchIsNotDelivered();
    void observableDestroyedByAnEarlierDeliveryIsPassedBy();
    void observerDestroyedByAnEarlierDeliveryIsSkipped();
    void markDeadWithoutQueuedChangesHasNoEffect();
    void markDeadSkipsUntilTheBatchIsDelivered();
    void resetForgetsEveryRegistration();
    void randomDestructionDuringDispatch();

    void reportWithoutRegistrations();
    void reportCountsObjectsPerThreshold();
    void reportNamesLargeClassesOnce();
    void reportCountsStaleEntriesOfRegisteredObjectsOnly();
    void reRegistrationGivesTwoLiveEntries();
    void purgeRunsAfterMoreThanTenThousandRemovals_data();
    void purgeRunsAfterMoreThanTenThousandRemovals();
};

void TestChangeManager::init()
{
    // Runs before each test and each data row, and so clears registrations or an open batch left
    // by an earlier one. Tests fetch the instance only after this.
    ChangeManager::reset();
}

void TestChangeManager::newestRegistrationIsCalledFirst()
{
    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);
    x.addObserver(&b);
    x.notifyObservers();
    QCOMPARE(journal.events, events({"B changed X", "A changed X"}));

    journal.events.clear();
    // Removing and adding again makes A the newest, so the order turns round.
    x.removeObserver(&a);
    x.addObserver(&a);
    x.notifyObservers();
    QCOMPARE(journal.events, events({"A changed X", "B changed X"}));
}

void TestChangeManager::repeatedRegistrationCountsOnce()
{
    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);
    x.addObserver(&b);
    // A is still registered, so this neither adds a second call nor moves A ahead of B.
    x.addObserver(&a);
    x.notifyObservers();
    QCOMPARE(journal.events, events({"B changed X", "A changed X"}));

    journal.events.clear();
    // One removal is enough, although A was added twice.
    x.removeObserver(&a);
    x.notifyObservers();
    QCOMPARE(journal.events, events({"B changed X"}));

    journal.events.clear();
    x.removeObserver(&a);
    // The first of these counts as new and puts A in front; the second changes nothing.
    x.addObserver(&a);
    x.addObserver(&a);
    x.notifyObservers();
    QCOMPARE(journal.events, events({"A changed X", "B changed X"}));
}

void TestChangeManager::observableWithoutObserversNeverReachesTheManager()
{
    Journal journal;
    Watcher a(journal, QStringLiteral("A"));
    // An open batch would hold back any change that reached the manager until endChange(). By then
    // the first two subjects are gone, and y has an observer but announces nothing, so the journal
    // stays empty.
    ChangeManager::instance()->beginChange();
    {
        Subject lonely(journal, QStringLiteral("L"));
        lonely.notifyObservers();
    }
    {
        Subject x(journal, QStringLiteral("X"));
        x.addObserver(&a);
        // A subject whose last observer has left is treated like one that never had any: neither
        // its change nor its destruction reaches A.
        x.removeObserver(&a);
        x.notifyObservers();
    }
    Subject y(journal, QStringLiteral("Y"));
    y.addObserver(&a);
    ChangeManager::instance()->endChange();
    QVERIFY(journal.events.isEmpty());
}

void TestChangeManager::observerAddedByHookWaitsForTheNextDispatch()
{
    auto &&[journal, x, y, a, b] = Cast {};
    Watcher late(journal, QStringLiteral("Late"));
    // Late becomes the newest while the dispatch is running, yet the running dispatch does not
    // call it. The next one calls it first.
    a.onChanged = [&](Observable *) { x.addObserver(&late); };
    x.addObserver(&a);
    x.notifyObservers();
    QCOMPARE(journal.events, events({"A changed X"}));

    journal.events.clear();
    a.onChanged = nullptr;
    x.notifyObservers();
    QCOMPARE(journal.events, events({"Late changed X", "A changed X"}));
}

void TestChangeManager::observerRemovedOrDestroyedByHookIsSkipped_data()
{
    QTest::addColumn<bool>("destroy");
    QTest::newRow("removed") << false;
    QTest::newRow("destroyed") << true;
}

void TestChangeManager::observerRemovedOrDestroyedByHookIsSkipped()
{
    QFETCH(bool, destroy);

    Journal journal;
    Subject x(journal, QStringLiteral("X"));
    auto a = std::make_unique<Watcher>(journal, QStringLiteral("A"));
    Watcher b(journal, QStringLiteral("B"));
    Watcher c(journal, QStringLiteral("C"));
    x.addObserver(a.get());
    x.addObserver(&b);
    x.addObserver(&c);
    // C is the newest and is called first, A the oldest and last, so A disappears before its turn
    // while B in between is still served.
    c.onChanged = [&](Observable *) {
        if (destroy)
            a.reset();
        else
            x.removeObserver(a.get());
    };
    x.notifyObservers();
    QCOMPARE(journal.events, events({"C changed X", "B changed X"}));

    // The second dispatch shows that A is gone for good and was not just passed over once.
    journal.events.clear();
    c.onChanged = nullptr;
    x.notifyObservers();
    QCOMPARE(journal.events, events({"C changed X", "B changed X"}));
}

void TestChangeManager::observerDestroyingItselfInItsHook()
{
    auto &&[journal, x, y, a, b] = Cast {};
    // Owned by no one, since it deletes itself in its hook. The watcher's copy of the action keeps
    // the running lambda alive while the member it came from is destroyed.
    auto *self = new Watcher(journal, QStringLiteral("Self"));
    x.addObserver(&a);
    x.addObserver(self);
    y.addObserver(self);
    self->onChanged = [self](Observable *) { delete self; };
    x.notifyObservers();
    // Self was the only observer of Y, so this adds no event: its destruction ended both
    // registrations, not just the one being served.
    y.notifyObservers();
    x.notifyObservers();
    QCOMPARE(journal.events, events({"Self changed X", "A changed X", "A changed X"}));
}

void TestChangeManager::hookAnnouncesAnotherChange()
{
    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);
    x.addObserver(&b);
    y.addObserver(&a);
    b.onChanged = [&](Observable *observable) {
        if (observable == &x)
            y.notifyObservers();
    };
    x.notifyObservers();
    // The inner dispatch runs to its end before the outer one goes on, so A hears of Y first and
    // of X afterwards.
    QCOMPARE(journal.events, events({"B changed X", "A changed Y", "A changed X"}));
}

void TestChangeManager::observableDestroyedInsideItsOwnDispatch()
{
    Journal journal;
    auto x = std::make_unique<Subject>(journal, QStringLiteral("X"));
    Watcher a(journal, QStringLiteral("A"));
    Watcher b(journal, QStringLiteral("B"));
    Watcher c(journal, QStringLiteral("C"));
    x->addObserver(&a);
    x->addObserver(&b);
    x->addObserver(&c);
    // Destroying X in the middle of its dispatch tells all three observers at once, from the
    // newest to the oldest. The interrupted dispatch then stops: A has heard of the destruction
    // and gets no change after it.
    b.onChanged = [&](Observable *) { x.reset(); };
    x->notifyObservers();
    QCOMPARE(
        journal.events,
        events({"C changed X", "B changed X", "C destroyed X", "B destroyed X", "A destroyed X"}));
}

void TestChangeManager::destroyingAnObservableTellsEachObserverOnce()
{
    Journal journal;
    Watcher a(journal, QStringLiteral("A"));
    Watcher b(journal, QStringLiteral("B"));
    Watcher removed(journal, QStringLiteral("Removed"));
    {
        Subject x(journal, QStringLiteral("X"));
        x.addObserver(&a);
        x.addObserver(&removed);
        x.addObserver(&b);
        // No effect, A is still registered. The removal and addition at the end of the block make
        // A newer than B, so A is told first, and once.
        x.addObserver(&a);
        x.removeObserver(&removed);
        x.removeObserver(&a);
        x.addObserver(&a);
    }
    QCOMPARE(journal.events, events({"A destroyed X", "B destroyed X"}));

    journal.events.clear();
    // Y may take the address X had. An entry left over from X would then show up as a call to B.
    Subject y(journal, QStringLiteral("Y"));
    y.addObserver(&a);
    y.notifyObservers();
    QCOMPARE(journal.events, events({"A changed Y"}));
}

void TestChangeManager::destroyingAnObserverCallsNoHook()
{
    Journal journal;
    Subject x(journal, QStringLiteral("X"));
    Watcher b(journal, QStringLiteral("B"));
    {
        // Destroyed at the end of the block while X lives on: the observer leaves silently, and
        // the next change reaches only B.
        Watcher a(journal, QStringLiteral("A"));
        x.addObserver(&a);
        x.addObserver(&b);
    }
    QVERIFY(journal.events.isEmpty());
    x.notifyObservers();
    QCOMPARE(journal.events, events({"B changed X"}));
    {
        // A watcher that was never registered must also be destroyed without trouble.
        Watcher never(journal, QStringLiteral("Never"));
    }
}

void TestChangeManager::observerDestroyedInsideDestroyedHook()
{
    Journal journal;
    auto x = std::make_unique<Subject>(journal, QStringLiteral("X"));
    Watcher a(journal, QStringLiteral("A"));
    auto b = std::make_unique<Watcher>(journal, QStringLiteral("B"));
    Watcher c(journal, QStringLiteral("C"));
    x->addObserver(&a);
    x->addObserver(b.get());
    x->addObserver(&c);
    // C is told first and destroys B, which is next in line. B must be skipped and A still told.
    c.onDestroyed = [&](Observable *) { b.reset(); };
    x.reset();
    QCOMPARE(journal.events, events({"C destroyed X", "A destroyed X"}));
}

void TestChangeManager::batchDeliversEachObservableOnceAtItsLastPlace()
{
    auto &&[journal, x, y, a, b] = Cast {};
    Subject z(journal, QStringLiteral("Z"));
    x.addObserver(&a);
    y.addObserver(&a);
    z.addObserver(&a);

    ChangeManager *manager = ChangeManager::instance();
    manager->beginChange();
    x.notifyObservers();
    y.notifyObservers();
    z.notifyObservers();
    // X is announced again and moves behind Z: X, Y, Z, X is delivered as Y, Z, X.
    x.notifyObservers();
    QVERIFY(journal.events.isEmpty());
    manager->endChange();
    QCOMPARE(journal.events, events({"A changed Y", "A changed Z", "A changed X"}));

    // Once the batch has ended, changes are delivered at once again.
    journal.events.clear();
    x.notifyObservers();
    QCOMPARE(journal.events, events({"A changed X"}));
}

void TestChangeManager::nestedBatchDeliversAtTheOutermostEnd()
{
    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);
    y.addObserver(&a);

    ChangeManager *manager = ChangeManager::instance();
    manager->beginChange();
    x.notifyObservers();
    manager->beginChange();
    y.notifyObservers();
    // Ends the inner batch only; Y joins X in waiting for the outer one.
    manager->endChange();
    QVERIFY(journal.events.isEmpty());
    manager->endChange();
    QCOMPARE(journal.events, events({"A changed X", "A changed Y"}));
}

void TestChangeManager::observableDestroyedInsideBatchIsNotDelivered()
{
    Journal journal;
    Watcher a(journal, QStringLiteral("A"));
    Subject y(journal, QStringLiteral("Y"));
    y.addObserver(&a);

    ChangeManager *manager = ChangeManager::instance();
    manager->beginChange();
    {
        // Destroyed with its change still waiting. The destroyed hook runs at once, even inside
        // the batch, and the waiting change is dropped, while that of Y is delivered later.
        Subject x(journal, QStringLiteral("X"));
        x.addObserver(&a);
        x.notifyObservers();
        y.notifyObservers();
    }
    QCOMPARE(journal.events, events({"A destroyed X"}));
    manager->endChange();
    QCOMPARE(journal.events, events({"A destroyed X", "A changed Y"}));
}

void TestChangeManager::observableDestroyedByAnEarlierDeliveryIsPassedBy()
{
    Journal journal;
    Subject x(journal, QStringLiteral("X"));
    auto y = std::make_unique<Subject>(journal, QStringLiteral("Y"));
    Watcher a(journal, QStringLiteral("A"));
    Watcher b(journal, QStringLiteral("B"));
    x.addObserver(&a);
    y->addObserver(&b);
    // Runs while X is being delivered and Y is still waiting. B therefore hears that Y was
    // destroyed, not that it changed.
    a.onChanged = [&](Observable *) { y.reset(); };

    ChangeManager *manager = ChangeManager::instance();
    manager->beginChange();
    x.notifyObservers();
    y->notifyObservers();
    manager->endChange();
    QCOMPARE(journal.events, events({"A changed X", "B destroyed Y"}));
}

void TestChangeManager::observerDestroyedByAnEarlierDeliveryIsSkipped()
{
    Journal journal;
    Subject x(journal, QStringLiteral("X"));
    Subject y(journal, QStringLiteral("Y"));
    Watcher a(journal, QStringLiteral("A"));
    auto b = std::make_unique<Watcher>(journal, QStringLiteral("B"));
    // B is registered before A, so A is called first and destroys B while two calls to it are due:
    // the rest of X's dispatch and the waiting change of Y.
    x.addObserver(b.get());
    x.addObserver(&a);
    y.addObserver(b.get());
    a.onChanged = [&](Observable *) { b.reset(); };

    ChangeManager *manager = ChangeManager::instance();
    manager->beginChange();
    x.notifyObservers();
    y.notifyObservers();
    manager->endChange();
    QCOMPARE(journal.events, events({"A changed X"}));
}

void TestChangeManager::markDeadWithoutQueuedChangesHasNoEffect()
{
    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);

    ChangeManager *manager = ChangeManager::instance();
    // First outside a batch, then in one that has no change waiting yet: in both cases A still
    // gets the change that follows.
    a.markDead();
    x.notifyObservers();
    manager->beginChange();
    a.markDead();
    x.notifyObservers();
    manager->endChange();
    QCOMPARE(journal.events, events({"A changed X", "A changed X"}));
}

void TestChangeManager::markDeadSkipsUntilTheBatchIsDelivered()
{
    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);
    x.addObserver(&b);
    y.addObserver(&a);

    ChangeManager *manager = ChangeManager::instance();
    manager->beginChange();
    x.notifyObservers();
    // With X waiting, the mark takes hold. It covers X, announced before it, as well as Y,
    // announced after it, so only B is called.
    a.markDead();
    y.notifyObservers();
    manager->endChange();
    QCOMPARE(journal.events, events({"B changed X"}));

    journal.events.clear();
    // The mark ended with the batch and the registration was never removed, so A is called again,
    // in its old place behind B.
    x.notifyObservers();
    QCOMPARE(journal.events, events({"B changed X", "A changed X"}));
}

void TestChangeManager::resetForgetsEveryRegistration()
{
    Journal journal;
    auto x = std::make_unique<Subject>(journal, QStringLiteral("X"));
    Watcher a(journal, QStringLiteral("A"));
    x->addObserver(&a);
    ChangeManager::instance()->beginChange();
    x->notifyObservers();
    // Drops the registrations together with the open batch and its waiting change. Afterwards
    // neither a change nor the destruction of X reaches A.
    ChangeManager::reset();

    x->notifyObservers();
    x.reset();
    QVERIFY(journal.events.isEmpty());
}

// Hooks destroy, add and remove objects at random while dispatches, batches
// and destructions run; the sanitizer and the live check in every hook catch
// any call that reaches a destroyed observer.
void TestChangeManager::randomDestructionDuringDispatch()
{
    Journal journal;
    // A fixed seed gives the same sequence of random numbers in each run, so a failure can be
    // repeated.
    QRandomGenerator random(20240229);
    std::vector<std::unique_ptr<Subject>> subjects;
    std::vector<std::unique_ptr<Watcher>> watchers;
    for (int i = 0; i < 40; ++i) {
        subjects.push_back(std::make_unique<Subject>(journal, QString::number(i)));
        watchers.push_back(std::make_unique<Watcher>(journal, QString::number(i)));
    }
    // Returns the slot by reference, so a reset empties it in place. Slots are never erased, the
    // size stays at 40 and the index is valid even while hooks run.
    const auto pick = [&random](auto &objects) -> auto &
    {
        return objects[random.bounded(int(objects.size()))];
    };
    // Nested announcements are bounded, or hooks would announce without end.
    int depth = 0;
    // The action of every hook: one random step out of six, which may hit any object, including
    // the watcher or subject it is being called for.
    const auto act = [&](Observable *) {
        switch (random.bounded(6)) {
        case 0:
            // This may be the watcher whose hook is running, which is the case its copied action
            // is there for.
            pick(watchers).reset();
            break;
        case 1:
            // reset() empties the slot before it deletes the subject, so a destroyed hook that
            // picks the same slot finds null and does not delete it twice.
            pick(subjects).reset();
            break;
        case 2:
            // Hooks nest at most three announcements. The subject may be destroyed by its own
            // dispatch, so it is not touched after the call.
            if (auto &subject = pick(subjects); subject && depth < 3) {
                ++depth;
                subject->notifyObservers();
                --depth;
            }
            break;
        case 3:
            // Either slot may be empty after earlier steps, so both are checked before the
            // registration.
            if (auto &subject = pick(subjects)) {
                if (auto &watcher = pick(watchers))
                    subject->addObserver(watcher.get());
            }
            break;
        case 4:
            if (auto &watcher = pick(watchers))
                watcher->markDead();
            break;
        default:
            if (auto &subject = pick(subjects)) {
                if (auto &watcher = pick(watchers))
                    subject->removeObserver(watcher.get());
            }
            break;
        }
    };
    for (auto &watcher : watchers) {
        watcher->onChanged = act;
        watcher->onDestroyed = act;
    }
    for (auto &subject : subjects) {
        // All slots are still filled here, as no hook has run. The same watcher may be drawn more
        // than once for a subject, which counts as one registration.
        for (int i = 0; i < 10; ++i)
            subject->addObserver(pick(watchers).get());
    }

    ChangeManager *manager = ChangeManager::instance();
    for (int round = 0; round < 200; ++round) {
        // About one round in three is a batch, so hooks run both directly from an announcement and
        // later from endChange().
        const bool batch = random.bounded(3) == 0;
        if (batch)
            manager->beginChange();
        for (int i = 0; i < 5; ++i) {
            auto &subject = pick(subjects);
            // An empty slot is filled again, here and for the watchers below; otherwise the hooks
            // would use up the objects long before the last round.
            if (subject)
                subject->notifyObservers();
            else
                subject = std::make_unique<Subject>(journal, QStringLiteral("new"));
            auto &watcher = pick(watchers);
            if (!watcher) {
                watcher = std::make_unique<Watcher>(journal, QStringLiteral("new"));
                watcher->onChanged = act;
                watcher->onDestroyed = act;
            }
            // Checked a second time because the hooks of the announcement above may have emptied
            // this slot. The watcher needs no check: nothing has run since it was made sure of.
            if (subject)
                subject->addObserver(watcher.get());
        }
        if (batch)
            manager->endChange();
    }
    // Guards against a run in which no hook was called and nothing was tested.
    QVERIFY(!journal.events.isEmpty());
    // The actions refer to locals declared after the two vectors, which are destroyed before them.
    // Clearing the actions leaves nothing to call during teardown.
    for (auto &watcher : watchers) {
        if (watcher)
            watcher->onChanged = watcher->onDestroyed = nullptr;
    }
}

void TestChangeManager::reportWithoutRegistrations()
{
    // The whole report, 19 texts, whose positions the tests below rely on: 0 to 6 count
    // observables, 7 names the large classes, 8 counts deleted entries, 9 to 17 repeat this for
    // observers, and the last is empty.
    QCOMPARE(statisticsReport(),
             QStringList({"0 observables ", "0 observables with at least 2 observers ",
                          "0 observables with at least 10 observers ",
                          "0 observables with at least 1000 observers ",
                          "0 observables with at least 10000 observers ",
                          "0 observables with at least 50000 observers ",
                          "0 observables with at least 100000 observers ",
                          "large observables: \"\" ", "deleted entries: 0 ", "0 observers ",
                          "0 observers with at least 2 observables ",
                          "0 observers with at least 10 observables ",
                          "0 observers with at least 1000 observables ",
                          "0 observers with at least 10000 observables ",
                          "0 observers with at least 50000 observables ",
                          "0 observers with at least 100000 observables ", "large observers: \"\" ",
                          "deleted entries: 0 ", ""}));
}

void TestChangeManager::reportCountsObjectsPerThreshold()
{
    Journal journal;
    Subject first(journal, QStringLiteral("first"));
    Subject second(journal, QStringLiteral("second"));
    std::vector<std::unique_ptr<Watcher>> watchers;
    // Three watchers are shared by both subjects and nine more see only the first. That gives the
    // first subject 12 observers and the second 3, so both reach the threshold of 2 and one
    // reaches 10.
    for (int i = 0; i < 3; ++i) {
        watchers.push_back(std::make_unique<Watcher>(journal, QString::number(i)));
        first.addObserver(watchers.back().get());
        second.addObserver(watchers.back().get());
    }
    for (int i = 3; i < 12; ++i) {
        watchers.push_back(std::make_unique<Watcher>(journal, QString::number(i)));
        first.addObserver(watchers.back().get());
    }
    const QStringList report = statisticsReport();
    QCOMPARE(report.size(), 19);
    QCOMPARE(report.mid(0, 4),
             QStringList({"2 observables ", "2 observables with at least 2 observers ",
                          "1 observables with at least 10 observers ",
                          "0 observables with at least 1000 observers "}));
    // The other direction: 12 watchers in all, of which the three shared ones observe two subjects
    // each.
    QCOMPARE(report.mid(9, 3),
             QStringList({"12 observers ", "3 observers with at least 2 observables ",
                          "0 observers with at least 10 observables "}));
}

void TestChangeManager::reportNamesLargeClassesOnce()
{
    Journal journal;
    std::vector<std::unique_ptr<Panel>> watchers;
    for (int i = 0; i < 100; ++i)
        watchers.push_back(std::make_unique<Panel>(journal, QString::number(i)));
    // Two large objects of one class, to show that the class is named once.
    Body large(journal, QStringLiteral("large"));
    Body alsoLarge(journal, QStringLiteral("also large"));
    Subject almost(journal, QStringLiteral("almost"));
    for (int i = 0; i < 100; ++i) {
        large.addObserver(watchers[i].get());
        alsoLarge.addObserver(watchers[i].get());
        // Leaves out the last watcher, so this subject stops at 99, one short of being reported as
        // large.
        if (i < 99)
            almost.addObserver(watchers[i].get());
    }
    Watcher manyTimes(journal, QStringLiteral("many"));
    std::vector<std::unique_ptr<Subject>> subjects;
    // The same limit from the observer's side: 99 subjects for one watcher, and the hundredth is
    // added after the first report.
    for (int i = 0; i < 99; ++i) {
        subjects.push_back(std::make_unique<Subject>(journal, QString::number(i)));
        subjects.back()->addObserver(&manyTimes);
    }

    const QStringList report = statisticsReport();
    QCOMPARE(report.size(), 19);
    QCOMPARE(report.at(7), QStringLiteral("large observables: \"Body\" "));
    QCOMPARE(report.at(16), QStringLiteral("large observers: \"\" "));

    Subject hundredth(journal, QStringLiteral("hundredth"));
    hundredth.addObserver(&manyTimes);
    QCOMPARE(statisticsReport().at(16), QStringLiteral("large observers: \"Watcher\" "));

    // Brings the third subject to 100, and its class joins the list behind Body.
    almost.addObserver(watchers[99].get());
    QCOMPARE(statisticsReport().at(7), QStringLiteral("large observables: \"Body, Subject\" "));
}

void TestChangeManager::reportCountsStaleEntriesOfRegisteredObjectsOnly()
{
    // The second subject is called gone here because it loses its only observer and drops out of
    // the count, although the object itself lives on.
    auto &&[journal, x, gone, a, b] = Cast {};
    Watcher c(journal, QStringLiteral("C"));
    x.addObserver(&a);
    x.addObserver(&b);
    x.addObserver(&c);
    x.removeObserver(&b);
    gone.addObserver(&c);
    gone.removeObserver(&c);

    const QStringList report = statisticsReport();
    QCOMPARE(report.at(0), QStringLiteral("1 observables "));
    // The entry of B at X. The one of C at gone is not counted here, as gone has no observer left.
    QCOMPARE(report.at(8), QStringLiteral("deleted entries: 1 "));
    QCOMPARE(report.at(9), QStringLiteral("2 observers "));
    // Seen from the observers it is the entry of gone at C. B has no registration left, so its own
    // stale entry does not count.
    QCOMPARE(report.at(17), QStringLiteral("deleted entries: 1 "));
}

// Removal leaves the entry in place, and adding the pair again makes it live once more beside the
// new one. The report therefore counts two observers for X although only A is registered, but a
// dispatch still calls A once.
void TestChangeManager::reRegistrationGivesTwoLiveEntries()
{
    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);
    x.removeObserver(&a);
    x.addObserver(&a);

    ChangeManager *manager = ChangeManager::instance();
    // The first pass reads the report before any purge and the second after one. The figures must
    // agree: a purge drops stale entries, and neither of the two is stale.
    for (int purge = 0; purge < 2; ++purge) {
        const QStringList report = statisticsReport();
        QCOMPARE(report.at(1), QStringLiteral("1 observables with at least 2 observers "));
        QCOMPARE(report.at(8), QStringLiteral("deleted entries: 0 "));
        QCOMPARE(report.at(10), QStringLiteral("1 observers with at least 2 observables "));
        QCOMPARE(report.at(17), QStringLiteral("deleted entries: 0 "));
        manager->purgeStaleEntries();
    }
    x.notifyObservers();
    QCOMPARE(journal.events, events({"A changed X"}));
}

void TestChangeManager::purgeRunsAfterMoreThanTenThousandRemovals_data()
{
    QTest::addColumn<int>("removals");
    QTest::addColumn<QString>("deletedEntries");
    QTest::addColumn<QString>("afterOneMoreRemoval");
    // Without a purge the counter goes on and one more removal passes the
    // limit; after a purge it starts again from 0.
    QTest::newRow("exactly 10000") << 10000 << "deleted entries: 1 "
                                   << "deleted entries: 0 ";
    QTest::newRow("10001") << 10001 << "deleted entries: 0 "
                           << "deleted entries: 1 ";
}

void TestChangeManager::purgeRunsAfterMoreThanTenThousandRemovals()
{
    QFETCH(int, removals);
    QFETCH(QString, deletedEntries);
    QFETCH(QString, afterOneMoreRemoval);

    auto &&[journal, x, y, a, b] = Cast {};
    x.addObserver(&a);
    x.addObserver(&b);
    x.removeObserver(&b);
    // Only the first removal takes B out, and these repeat it without effect on the registrations.
    // They still count towards the limit, so it can be reached with two watchers.
    for (int i = 1; i < removals; ++i)
        x.removeObserver(&b);

    ChangeManager *manager = ChangeManager::instance();
    // The purge is due at the end of a batch. After 10000 removals the limit is not passed and B's
    // stale entry stays; after 10001 it is gone.
    manager->beginChange();
    x.notifyObservers();
    manager->endChange();
    QCOMPARE(statisticsReport().at(8), deletedEntries);
    QCOMPARE(journal.events, events({"A changed X"}));

    // Makes one more stale entry and one more removal. From 10000 the count passes the limit and
    // the purge clears all stale entries; in the other row it had started again, so this entry
    // remains.
    x.addObserver(&b);
    x.removeObserver(&b);
    // A batch without any change is enough to set off a purge that is due.
    manager->beginChange();
    manager->endChange();
    QCOMPARE(statisticsReport().at(8), afterOneMoreRemoval);
}

VELTRANE_TEST_GUILESS_MAIN(TestChangeManager)
#include "tst_changemanager.moc"
