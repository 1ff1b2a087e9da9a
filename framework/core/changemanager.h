#pragma once

#include <QList>
#include <QMultiHash>
#include <QPair>
#include <QSet>

class Observable;
class Observer;

// The process-wide registry of which observer watches which observable. It
// calls observers when an observable announces a change or is destroyed, and
// holds changes back while a batch is open.
//
// Removing a registration only takes the pair out of the pair set; the table
// entries stay behind as stale entries until a purge at the end of a batch.
// Every dispatch walks a copy and checks the pair set just before each call,
// so hooks may add, remove or destroy observers and observables at any moment.
class ChangeManager
{
public:
    ChangeManager();
    virtual ~ChangeManager();

    static ChangeManager *instance();
    // Forgets every registration and queued change; no hook is called.
    static void reset();

    void registerPair(Observer *observer, Observable *observable);
    void removePair(Observer *observer, Observable *observable);
    // Calls each registered observer once, newest registration first, or
    // queues the observable while a batch is open.
    void notify(Observable *observable);
    void observableDestroyed(Observable *observable);
    void observerDestroyed(Observer *observer);
    void markObserverDead(Observer *observer);

    // Batches nest; the outermost endChange delivers each queued observable
    // once, at the place of its last announcement.
    void beginChange();
    void endChange();
    // The number of open batches; 0 when changes are delivered at once.
    int batchDepth() const { return m_batchDepth; }

    // Writes a summary of the registrations to the log; changes nothing.
    void logStatistics();
    void purgeStaleEntries();

private:
    using Pair = QPair<Observer *, Observable *>;

    QMultiHash<Observable *, Observer *> m_observableTable;
    QMultiHash<Observer *, Observable *> m_observerTable;
    QSet<Pair> m_pairs;
    int m_removalCount = 0;
    int m_batchDepth = 0;
    QList<Observable *> m_queue;
    QSet<Observable *> m_queued;
    QSet<Observer *> m_dead;
};
