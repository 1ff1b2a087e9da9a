/*
 * Keeps registrations in two multi-hashes, one per direction, beside a set of pairs that alone
 * decides whether a table entry counts. Registration writes to all three, while removal touches
 * only the set and raises a counter that later triggers a purge. A notification goes straight to
 * the observers, or into a queue while a batch is open; the outermost endChange() sorts out that
 * queue and sends it through notify() again. Destruction is passed on at once, even inside a
 * batch.
 */
#include "changemanager.h"

#include "dependencyregistry.h"
#include "glogstream.h"
#include "observable.h"
#include "observer.h"

#include <QStringList>
#include <QVarLengthArray>

#include <typeinfo>

namespace {

// Removals tolerated before a batch end cleans the tables of stale entries.
const int purgeThreshold = 10000;

// Dispatches rarely reach more than a handful of observers.
using ObserverCopy = QVarLengthArray<Observer *, 8>;

// Hooks may change the table during a dispatch, which would invalidate iterators into it, so
// callers walk this copy. A multi-hash yields the values of one key newest first, which gives the
// order of the calls.
ObserverCopy observersOf(const QMultiHash<Observable *, Observer *> &table, Observable *observable)
{
    ObserverCopy copy;
    const auto range = table.equal_range(observable);
    for (auto it = range.first; it != range.second; ++it)
        copy.append(it.value());
    return copy;
}

// The report counts the objects whose live entries reach each threshold.
const int statisticsThresholds[] = {2, 10, 1000, 10000, 50000, 100000};
const int thresholdCount = int(sizeof(statisticsThresholds) / sizeof(statisticsThresholds[0]));
// Objects with more live entries are named by class in the report.
const int largeLimit = 99;

const char *const logLocation = "ChangeManager";

// The figures of one table over the objects that hold registrations.
struct TableFigures
{
    int atLeast[thresholdCount] = {};
    int stale = 0;
    QSet<QString> largeClasses;
};

// Counts entries per object, live ones by the predicate. The thresholds are cumulative: an object
// with 12 live entries raises the counters for 2 and for 10.
template<typename Key, typename Value, typename IsLive>
TableFigures tableFigures(const QSet<Key *> &objects, const QMultiHash<Key *, Value *> &table,
                          IsLive isLive)
{
    TableFigures figures;
    for (Key *object : objects) {
        int entries = 0;
        int live = 0;
        const auto range = table.equal_range(object);
        for (auto it = range.first; it != range.second; ++it) {
            ++entries;
            if (isLive(object, it.value()))
                ++live;
        }
        figures.stale += entries - live;
        for (int i = 0; i < thresholdCount; ++i) {
            if (live >= statisticsThresholds[i])
                ++figures.atLeast[i];
        }
        // typeid reads the object itself, so the set passed in must hold only objects that still
        // exist; logStatistics() takes them from the pair set.
        if (live > largeLimit)
            figures.largeClasses.insert(demangledTypeName(typeid(*object).name()));
    }
    return figures;
}

void logFigures(qlonglong count, const TableFigures &figures, const char *objects,
                const char *objectsWithAtLeast, const char *others, const char *large)
{
    G_WARNING(logLocation) << count << objects;
    for (int i = 0; i < thresholdCount; ++i) {
        G_WARNING(logLocation) << figures.atLeast[i] << objectsWithAtLeast
                               << statisticsThresholds[i] << others;
    }
    QStringList classes = figures.largeClasses.values();
    // A set has no fixed order; sorting keeps reports comparable.
    classes.sort();
    G_WARNING(logLocation) << large << classes.join(QLatin1String(", "));
    G_WARNING(logLocation) << "deleted entries:" << figures.stale;
}

} // namespace

ChangeManager::ChangeManager() = default;

ChangeManager::~ChangeManager() = default;

ChangeManager *ChangeManager::instance()
{
    static ChangeManager manager;
    return &manager;
}

void ChangeManager::reset()
{
    ChangeManager *manager = instance();
    manager->m_observableTable.clear();
    manager->m_observerTable.clear();
    manager->m_pairs.clear();
    manager->m_removalCount = 0;
    manager->m_batchDepth = 0;
    manager->m_queue.clear();
    manager->m_queued.clear();
    manager->m_dead.clear();
}

// A pair that was removed and comes back before a purge gets second table entries, and its old
// ones count as live again. That is why the dispatches below remember whom they have called.
void ChangeManager::registerPair(Observer *observer, Observable *observable)
{
    const Pair pair(observer, observable);
    if (m_pairs.contains(pair))
        return;
    m_observableTable.insert(observable, observer);
    m_observerTable.insert(observer, observable);
    m_pairs.insert(pair);
}

void ChangeManager::removePair(Observer *observer, Observable *observable)
{
    m_pairs.remove(Pair(observer, observable));
    // Counts calls, even for a pair that was not registered; the figure only decides when a purge
    // is worthwhile.
    ++m_removalCount;
}

void ChangeManager::notify(Observable *observable)
{
    if (m_batchDepth != 0) {
        // The list keeps the order of announcements, repeats included. The set tells which of them
        // are still valid, so a destroyed observable can be withdrawn without searching the list.
        m_queue.append(observable);
        m_queued.insert(observable);
        return;
    }
    if (m_observableTable.isEmpty())
        return;
    const ObserverCopy observers = observersOf(m_observableTable, observable);
    QSet<Observer *> called;
    for (Observer *observer : observers) {
        // Tested just before the call, as an earlier hook in this loop may have removed the pair
        // or destroyed the observer.
        if (!m_pairs.contains(Pair(observer, observable)) || called.contains(observer)
            || m_dead.contains(observer))
            continue;
        called.insert(observer);
        observer->observableChanged(observable);
    }
}

void ChangeManager::observableDestroyed(Observable *observable)
{
    // The pointer stays in m_queue, but endChange() skips what is no longer in this set and so
    // does not announce a destroyed object.
    m_queued.remove(observable);
    if (!m_observableTable.isEmpty()) {
        const ObserverCopy observers = observersOf(m_observableTable, observable);
        QSet<Observer *> called;
        for (Observer *observer : observers) {
            if (!m_pairs.contains(Pair(observer, observable)) || called.contains(observer))
                continue;
            called.insert(observer);
            observer->observableDestroyed(observable);
        }
    }
    // Looked up afresh, because the hooks above may have changed the table. Dropping the pairs
    // keeps a new observable at the same address from inheriting these registrations.
    const auto range = m_observableTable.equal_range(observable);
    for (auto it = range.first; it != range.second; ++it) {
        m_pairs.remove(Pair(it.value(), observable));
        ++m_removalCount;
    }
}

// Uses the table keyed by observer to find its pairs without a search through the other one. The
// entries in both tables stay behind as stale.
void ChangeManager::observerDestroyed(Observer *observer)
{
    const auto range = m_observerTable.equal_range(observer);
    for (auto it = range.first; it != range.second; ++it) {
        m_pairs.remove(Pair(observer, it.value()));
        ++m_removalCount;
    }
}

void ChangeManager::markObserverDead(Observer *observer)
{
    // Only a queued change could still reach the observer later, so with an empty queue there is
    // nothing to remember.
    if (!m_queued.isEmpty())
        m_dead.insert(observer);
}

void ChangeManager::beginChange()
{
    ++m_batchDepth;
}

void ChangeManager::endChange()
{
    // Runs at the end of inner batches too, once more than 10000 removals have gathered.
    if (m_removalCount > purgeThreshold) {
        purgeStaleEntries();
        m_removalCount = 0;
    }
    // The depth must reach 0 before the delivery below, or notify() would queue the observables
    // again.
    --m_batchDepth;
    if (m_batchDepth != 0)
        return;

    // The last announcement of each observable decides its place.
    QList<Observable *> pending;
    QSet<Observable *> kept;
    // Walking backwards meets the last announcement first, and prepending restores the forward
    // order. For the queue A, B, A the walk keeps A, puts B before it and skips the older A, so B
    // is delivered before A.
    for (auto it = m_queue.crbegin(); it != m_queue.crend(); ++it) {
        if (m_queued.contains(*it) && !kept.contains(*it)) {
            kept.insert(*it);
            pending.prepend(*it);
        }
    }
    // Hooks may destroy observables that are still waiting for their turn.
    for (Observable *observable : qAsConst(pending)) {
        if (m_queued.contains(observable))
            notify(observable);
    }
    // Cleared only after the delivery, since the loop above and notify() still consult m_queued
    // and m_dead.
    m_queue.clear();
    m_queued.clear();
    m_dead.clear();
}

// erase() returns the next entry, so the iterator advances only when an entry stays. The second
// loop swaps key and value, because a pair always has the observer first.
void ChangeManager::purgeStaleEntries()
{
    for (auto it = m_observerTable.begin(); it != m_observerTable.end();) {
        if (m_pairs.contains(Pair(it.key(), it.value())))
            ++it;
        else
            it = m_observerTable.erase(it);
    }
    for (auto it = m_observableTable.begin(); it != m_observableTable.end();) {
        if (m_pairs.contains(Pair(it.value(), it.key())))
            ++it;
        else
            it = m_observableTable.erase(it);
    }
}

void ChangeManager::logStatistics()
{
    // Built from live pairs, so an object whose registrations are all gone is not counted, nor are
    // its stale entries.
    QSet<Observer *> observers;
    QSet<Observable *> observables;
    for (const Pair &pair : qAsConst(m_pairs)) {
        observers.insert(pair.first);
        observables.insert(pair.second);
    }

    const TableFigures observableFigures = tableFigures(
        observables, m_observableTable, [this](Observable *observable, Observer *observer) {
            return m_pairs.contains(Pair(observer, observable));
        });
    logFigures(observables.size(), observableFigures, "observables", "observables with at least",
               "observers", "large observables:");

    const TableFigures observerFigures = tableFigures(
        observers, m_observerTable, [this](Observer *observer, Observable *observable) {
            return m_pairs.contains(Pair(observer, observable));
        });
    logFigures(observers.size(), observerFigures, "observers", "observers with at least",
               "observables", "large observers:");
    G_WARNING(logLocation);
}
