#pragma once

#include "bodyparts.h"
#include "error.h"
#include "taskthreads.h"
#include "templatetags/lazymap.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <vector>

class QIODevice;
class TemplateDataMaker;

// The bodies of a request as the template reaches them: each part is read
// from the input, decoded and made into template data when a body of it is
// first read, and the next few parts are made ahead on threads of their
// own. The made parts stay, as many as their data's estimated memory
// (DataFootprint) fits within a budget, those read least often going
// first: a third of it while the template reads the bodies in order, all of
// it once it goes back (reads a body of a part behind, by its place,
// bodies.0, by a loop over the bodies within another or by comparing a
// body with the listed ones). Read again, a kept part is found without
// being made again;
// a part read again once gone is made again, with the same values. Easy to
// get wrong: a walk over more bodies than the budget keeps, made again and
// again, lets go of the parts it made last, so that the next walk finds
// the others; letting go of those read least lately would make every part
// on every walk. The
// template sees a list of LazyMap items, which the program's tags and the
// engine's lookups take as the body's map, and the bodies' outlines lists
// of points (LazyPoint), likewise. Its calls come from the render's
// threads, which may render a loop's turns apart.
class LazyBodies final : public LazyMapSource
{
public:
    // The made parts a template keeps, by their data's estimated memory: a
    // good share of the worker's goal of 150 MiB.
    static constexpr size_t keptBytesDefault = 48 * 1024 * 1024;

    LazyBodies(QIODevice *input, const BodyParts &parts, const TemplateDataMaker &maker,
               size_t keptBytes = keptBytesDefault);
    // Waits for the parts being made ahead.
    ~LazyBodies();
    LazyBodies(const LazyBodies &) = delete;
    LazyBodies &operator=(const LazyBodies &) = delete;

    // An item for each body, for the template's "bodies".
    QVariantList items() const;
    // The body's data; an empty map once any part failed, which
    // throwFailure() then tells.
    QVariantMap body(int index);
    QVariantMap map(int index) override { return body(index); }
    bool holds(int index, const std::function<bool(const QVariantMap &)> &test) override;
    // Makes the parts the template did not reach, so that a damaged body
    // fails the publish wherever it is, and reads the request's end; then
    // throws as throwFailure().
    void finish();
    // Waits for the parts being made, then throws the first failure met: the
    // Error of a damaged body, the request's if it came cut, std::bad_alloc
    // if the memory ran out.
    void throwFailure();
    // How many times a part was made, ahead or when read: what reading the
    // bodies cost.
    int partsMade() const { return m_partsMade; }

private:
    enum class State { Unmade, Making, Made };
    struct Part
    {
        QByteArray bytes;
        QVariantList data;
        State state = State::Unmade;
        bool checked = false;
        // The data's estimated memory, when it was last read and how many
        // times since it was made.
        size_t footprint = 0;
        quint64 lastRead = 0;
        int reads = 0;
    };
    enum class Failure { None, Damaged, Cut, OutOfMemory };

    // A body of a part other than the current one and the next: under the
    // lock of the current part.
    QVariantMap bodyAside(int index, int part);
    // The part's data into the place given, made here unless a thread makes
    // it; the part, or -1 on failure.
    int hold(int part, QVariantList *heldData);
    // A body of a part other than the current one and the next, once the
    // template went back.
    QVariantMap bodyGoneBack(int index, int part);
    // The part's data, made here unless a thread makes it; empty on failure.
    QVariantList dataOf(int part, bool *madeHere = nullptr);
    // The part's data made, empty on failure.
    QVariantList make(int part);
    bool readUpTo(int part);
    // Of the failures met, the one of the first part stays, as if the parts
    // were made in order.
    void fail(Failure failure, int part, const std::optional<Error> &error = std::nullopt);
    // Makes the parts the template did not reach, and lets their data go.
    void checkUnreachedParts();
    void checkUnreached(int part);
    void makeAhead(int part);
    // After a part was taken: lets go of the parts read least often, until
    // the rest fit within the budget.
    void dropOverBudget();
    // Takes the data of the part, under the lock of the parts.
    QVariantList takeData(int part);
    // Frees the data taken on a thread of the parts made ahead, where one
    // takes it and few wait; else here.
    void freeAside(std::vector<QVariantList> dropped);

    QIODevice *const m_input;
    // Tells this instance's parts from another's in a thread's own.
    const quint64 m_id;
    const BodyParts m_parts;
    const TemplateDataMaker &m_maker;
    // Guards the part the template reads now and its data.
    std::mutex m_currentMutex;
    // Written under that lock only.
    std::atomic_int m_current {-1};
    QVariantList m_currentData;
    // The part last read aside; whether the template went back.
    int m_asidePart = -1;
    QVariantList m_asideData;
    std::atomic_bool m_wentBack {false};
    const size_t m_keptBytes;
    std::atomic_bool m_failed {false};
    std::atomic_int m_partsMade {0};
    // The data taken and not yet freed on the threads of the parts ahead.
    std::atomic_int m_freeing {0};

    // Guards the parts' states, data and the failure.
    std::mutex m_mutex;
    std::condition_variable m_made;
    std::vector<Part> m_held;
    // The parts that hold their data, and the memory they take.
    std::vector<int> m_withData;
    size_t m_heldBytes = 0;
    quint64 m_reads = 0;
    Failure m_failure = Failure::None;
    int m_failurePart = 0;
    std::optional<Error> m_error;
    // Guards the input and the parts' bytes as they are read, in order.
    std::mutex m_reading;
    int m_partsRead = 0;
    TaskThreads m_threads;
};
