#include "lazybodies.h"

#include "datafootprint.h"
#include "renderrequest.h"
#include "templatedatamaker.h"
#include "templatetags/lazymap.h"

#include <grantlee/metatype.h>

#include <QThread>

#include <algorithm>
#include <new>

namespace {

// Parts made ahead of the one the template reads: a part is decoded and
// made in about the time a thread takes to write it, the template's loops
// over the bodies write on several, and each part holds the data of up to
// 16 bodies.
const int aheadParts = 4;
// Of the budget, the share a template that reads the bodies in order keeps:
// the parts it may never read again take memory whose first use is dear.
const size_t inOrderShare = 3;
// Of the threads that make the parts ahead: small trees.
const size_t aheadStackBytes = 4 * 1024 * 1024;

// The part a thread last read aside, kept by the thread: a template that
// goes back reads on in that part on each of the render's threads, which
// would otherwise take turns at the lock of the current part for every
// body. A part's data is the same whenever it is made, so a part let go
// since is still right here. While a map of it is read in place, the part
// stays, whatever else the reader reads meanwhile.
struct ThreadAside
{
    quint64 owner = 0;
    int part = -1;
    QVariantList data;
    int pins = 0;
};
thread_local ThreadAside threadAside;
std::atomic<quint64> lazyBodiesMade {0};

QVariantMap mapOf(const LazyMap &item)
{
    return item.source->map(item.index);
}

// The types' conversions and the engine's lookups, once for the process:
// what the engine reads of an item is its map.
void registerLazyTypes()
{
    static const bool registered = [] {
        QMetaType::registerConverter<LazyMap, QVariantMap>(mapOf);
        const auto lookUp = [](const QVariant &object, const QString &property) {
            return LazyMap::entry(object, property, Grantlee::MetaType::lookup);
        };
        Grantlee::MetaType::registerLookUpOperator(qMetaTypeId<LazyMap>(), lookUp);
        Grantlee::MetaType::registerLookUpOperator(QMetaType::QPointF, lookUp);
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

LazyBodies::LazyBodies(QIODevice *input, const BodyParts &parts, const TemplateDataMaker &maker,
                       size_t keptBytes)
    : m_input(input), m_id(++lazyBodiesMade), m_parts(parts), m_maker(maker),
      m_keptBytes(keptBytes), m_held(size_t(parts.parts())), m_threads(aheadParts, aheadStackBytes)
{
    registerLazyTypes();
    // Made while the template loads: whatever it reads, every part is made.
    makeAhead(0);
}

LazyBodies::~LazyBodies()
{
    m_threads.waitForDone();
}

QVariantList LazyBodies::items() const
{
    QVariantList items;
    items.reserve(m_parts.bodyCount());
    for (int i = 0; i < m_parts.bodyCount(); ++i)
        items.append(QVariant::fromValue(LazyMap {const_cast<LazyBodies *>(this), i, {}}));
    return items;
}

QVariantMap LazyBodies::body(int index)
{
    if (m_failed.load(std::memory_order_relaxed) || index < 0 || index >= m_parts.bodyCount())
        return {};
    const int part = m_parts.partOf(index);
    if (threadAside.owner == m_id && threadAside.part == part)
        return threadAside.data.at(index - m_parts.firstBody(part)).toMap();
    const int current = m_current;
    if (m_wentBack && part != current && part != current + 1)
        return bodyGoneBack(index, part);
    const std::lock_guard<std::mutex> currentLock(m_currentMutex);
    // Only a template that reads on in order moves on, letting go of the
    // parts behind and making those ahead.
    if (m_current >= 0 && part != m_current && part != m_current + 1)
        return bodyAside(index, part);
    if (part != m_current) {
        m_current = hold(part, &m_currentData);
        if (m_current < 0)
            return {};
        dropOverBudget();
        makeAhead(part + 1);
    }
    return m_currentData.at(index - m_parts.firstBody(part)).toMap();
}

bool LazyBodies::holds(int index, const std::function<bool(const QVariantMap &)> &test)
{
    if (!m_failed.load(std::memory_order_relaxed) && index >= 0 && index < m_parts.bodyCount()) {
        const int part = m_parts.partOf(index);
        const QVariant *held = threadAside.owner == m_id && threadAside.part == part
            ? &threadAside.data.at(index - m_parts.firstBody(part))
            : nullptr;
        if (held && held->userType() == QMetaType::QVariantMap) {
            struct Pin
            {
                Pin() { ++threadAside.pins; }
                ~Pin() { --threadAside.pins; }
            } pin;
            return test(*static_cast<const QVariantMap *>(held->constData()));
        }
    }
    return test(body(index));
}

QVariantMap LazyBodies::bodyAside(int index, int part)
{
    m_wentBack = true;
    if (part != m_asidePart) {
        m_asidePart = hold(part, &m_asideData);
        if (m_asidePart < 0)
            return {};
        dropOverBudget();
    }
    if (threadAside.pins == 0)
        threadAside = {m_id, part, m_asideData, 0};
    return m_asideData.at(index - m_parts.firstBody(part)).toMap();
}

void LazyBodies::finish()
{
    m_threads.waitForDone();
    // A failure met while rendering stays the one told.
    if (!m_failed)
        checkUnreachedParts();
    if (!m_failed) {
        const std::lock_guard<std::mutex> reading(m_reading);
        if (!BodyParts::readEnd(m_input))
            fail(Failure::Cut, m_parts.parts());
    }
    throwFailure();
}

// On this thread and as many more as there are processors besides and parts
// left, each taking the next part in order: the render's threads are idle
// by now.
void LazyBodies::checkUnreachedParts()
{
    int unreached = 0;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        for (const Part &held : m_held)
            unreached += held.checked ? 0 : 1;
    }
    // A thread started costs about what a small part's making does.
    const int threads = std::min(unreached - 1, QThread::idealThreadCount() - 1);
    m_threads.setMaximumThreads(std::max(aheadParts, threads));
    std::atomic_int next {0};
    TaskThreads::Task checkOn = [this, &next] {
        for (int part = next++; part < m_parts.parts(); part = next++)
            checkUnreached(part);
    };
    for (int thread = 0; thread < threads; ++thread) {
        TaskThreads::Task task = checkOn;
        if (!m_threads.tryStart(task))
            break;
    }
    checkOn();
    m_threads.waitForDone();
}

// Nothing reads the part's data once the render is over: it goes as soon as
// it is made. Past a failure of a part before it, there is nothing to check.
void LazyBodies::checkUnreached(int part)
{
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Part &held = m_held[size_t(part)];
        if (held.checked || held.state != State::Unmade
            || (m_failure != Failure::None && m_failurePart < part))
            return;
        held.state = State::Making;
    }
    // Both freed once the lock is let go.
    const QVariantList made = make(part);
    QVariantList taken;
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_held[size_t(part)].state != State::Made)
        return;
    taken = takeData(part);
    m_withData.erase(std::remove(m_withData.begin(), m_withData.end(), part), m_withData.end());
}

void LazyBodies::throwFailure()
{
    m_threads.waitForDone();
    const std::lock_guard<std::mutex> lock(m_mutex);
    switch (m_failure) {
    case Failure::None:
        return;
    case Failure::Damaged:
        throw *m_error;
    case Failure::Cut:
        throw Error(QString::fromLatin1(RenderRequest::cutReason), QString(), -1);
    case Failure::OutOfMemory:
        throw std::bad_alloc();
    }
}

int LazyBodies::hold(int part, QVariantList *heldData)
{
    *heldData = dataOf(part);
    return heldData->isEmpty() ? -1 : part;
}

// Once the template went back, a part is read, and made, without the lock of
// the current part, taken only to let go of parts over the budget once one
// was made: the render's threads going back over the bodies would otherwise
// take turns at it for every part, and wait for each other's parts being
// made.
QVariantMap LazyBodies::bodyGoneBack(int index, int part)
{
    bool madeHere = false;
    const QVariantList data = dataOf(part, &madeHere);
    if (data.isEmpty())
        return {};
    if (madeHere) {
        // The part made here stays over the budget while it is the one read
        // aside last: the template reads on in it.
        const std::lock_guard<std::mutex> current(m_currentMutex);
        m_asidePart = part;
        m_asideData = data;
        dropOverBudget();
    }
    if (threadAside.pins == 0)
        threadAside = {m_id, part, data, 0};
    return data.at(index - m_parts.firstBody(part)).toMap();
}

QVariantList LazyBodies::dataOf(int part, bool *madeHere)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    Part &held = m_held[size_t(part)];
    m_made.wait(lock, [&held] { return held.state != State::Making; });
    QVariantList data;
    if (held.state == State::Unmade) {
        held.state = State::Making;
        lock.unlock();
        // What it made: another thread going back may let go of the part
        // before this one takes the lock again.
        data = make(part);
        lock.lock();
        if (madeHere)
            *madeHere = true;
    } else {
        data = held.data;
    }
    held.lastRead = ++m_reads;
    if (held.state == State::Made)
        ++held.reads;
    return data;
}

// On any thread, for a part marked as being made there.
QVariantList LazyBodies::make(int part)
{
    QVariantList data;
    std::optional<Error> damage;
    Failure failure = Failure::None;
    QByteArray bytes;
    size_t footprint = 0;
    {
        const std::lock_guard<std::mutex> reading(m_reading);
        if (readUpTo(part))
            bytes = m_held[size_t(part)].bytes;
        else
            failure = Failure::Cut;
    }
    if (failure == Failure::None) {
        ++m_partsMade;
        try {
            QVariantList copies;
            if (m_parts.decode(part, bytes, &copies, VariantTreeCodec::PointLists::Kept)) {
                data = m_maker.bodies(copies, TemplateDataMaker::Outlines::Compact);
                footprint = DataFootprint::bytes(data);
            } else {
                failure = Failure::Cut;
            }
        } catch (const Error &error) {
            failure = Failure::Damaged;
            damage = error;
        } catch (const std::bad_alloc &) {
            failure = Failure::OutOfMemory;
        }
    }
    if (failure != Failure::None)
        fail(failure, part, damage);
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        Part &held = m_held[size_t(part)];
        held.data = data;
        held.checked = held.checked || failure == Failure::None;
        held.state = failure == Failure::None ? State::Made : State::Unmade;
        if (held.state == State::Made) {
            held.footprint = footprint;
            m_heldBytes += footprint;
            m_withData.push_back(part);
        }
    }
    m_made.notify_all();
    return data;
}

// Under the reading lock.
bool LazyBodies::readUpTo(int part)
{
    for (; m_partsRead <= part; ++m_partsRead) {
        if (!BodyParts::readCounted(m_input, &m_held[size_t(m_partsRead)].bytes))
            return false;
    }
    return true;
}

void LazyBodies::fail(Failure failure, int part, const std::optional<Error> &error)
{
    const std::lock_guard<std::mutex> lock(m_mutex);
    if (m_failure != Failure::None && m_failurePart <= part)
        return;
    m_failure = failure;
    m_failurePart = part;
    m_error = error;
    m_failed = true;
}

void LazyBodies::makeAhead(int part)
{
    const int last = std::min(m_parts.parts(), part + aheadParts);
    for (int ahead = part; ahead < last && !m_failed; ++ahead) {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            Part &held = m_held[size_t(ahead)];
            if (held.state != State::Unmade)
                continue;
            held.state = State::Making;
        }
        TaskThreads::Task task = [this, ahead] { make(ahead); };
        // Where the system starts no thread, the part is made when it is read.
        if (!m_threads.tryStart(task)) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_held[size_t(ahead)].state = State::Unmade;
            return;
        }
    }
}

// Under the lock of the current part. The part before the current one, those
// made ahead and the one read aside stay: the template reads them next.
// Until the template goes back, a share of the budget keeps the parts behind
// it: a template that walks the bodies again finds what fits of them, and
// one that reads them once holds little more than it did.
void LazyBodies::dropOverBudget()
{
    std::vector<QVariantList> dropped;
    {
        const std::lock_guard<std::mutex> lock(m_mutex);
        const size_t keptBytes = m_wentBack ? m_keptBytes : m_keptBytes / inOrderShare;
        const auto needed = [this](int part) {
            return part == m_asidePart || (part >= m_current - 1 && part <= m_current + aheadParts);
        };
        // The part read the fewest times since it was made goes first, of
        // those the one read last: a walk over more bodies than the budget
        // keeps then reads again the parts that earlier walks kept, where
        // letting the one read least lately go would make every part again.
        const auto goesBefore = [this](int part, int other) {
            const Part &a = m_held[size_t(part)];
            const Part &b = m_held[size_t(other)];
            return a.reads != b.reads ? a.reads < b.reads : a.lastRead > b.lastRead;
        };
        while (m_heldBytes > keptBytes) {
            auto first = m_withData.end();
            for (auto it = m_withData.begin(); it != m_withData.end(); ++it) {
                if (!needed(*it) && (first == m_withData.end() || goesBefore(*it, *first)))
                    first = it;
            }
            if (first == m_withData.end())
                break;
            dropped.push_back(takeData(*first));
            m_withData.erase(first);
        }
    }
    freeAside(std::move(dropped));
}

QVariantList LazyBodies::takeData(int part)
{
    Part &held = m_held[size_t(part)];
    QVariantList data = std::move(held.data);
    held.state = State::Unmade;
    m_heldBytes -= held.footprint;
    held.footprint = 0;
    held.reads = 0;
    return data;
}

// On a thread of the parts made ahead, where one takes it: freeing a part's
// many values took the render's thread about as long as writing some of them.
void LazyBodies::freeAside(std::vector<QVariantList> dropped)
{
    if (dropped.empty())
        return;
    // Threads going back over the bodies make parts on each of the render's
    // threads, faster than a few threads free them: past a few waiting, the
    // caller frees its own, so that the memory let go is let go.
    if (m_freeing.fetch_add(1) >= aheadParts) {
        --m_freeing;
        return;
    }
    TaskThreads::Task freeing = [this, dropped = std::move(dropped)]() mutable {
        dropped.clear();
        --m_freeing;
    };
    if (!m_threads.tryStart(freeing))
        --m_freeing;
}
