#include "turnruns.h"

#include "loopthreads.h"
#include "turnfilters.h"

#include <grantlee/context.h>
#include <grantlee/outputstream.h>

#include <QIODevice>
#include <QSharedPointer>
#include <QSysInfo>
#include <QTextStream>
#include <QtEndian>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>

namespace {

thread_local bool renderingRun = false;

class RunFlag
{
public:
    RunFlag() : m_before(renderingRun) { renderingRun = true; }
    ~RunFlag() { renderingRun = m_before; }
    RunFlag(const RunFlag &) = delete;
    RunFlag &operator=(const RunFlag &) = delete;

private:
    const bool m_before;
};

// A run's text as its stream hands it over, UTF-16 code units,
// little-endian, in room made for about as much as the run before held (a
// text grown bit by bit was copied as often, into new memory each time);
// throws Outgrown past the run's characters. Unflushed text is dropped when
// it goes, as the run then failed.
class RunText : public QIODevice
{
public:
    struct Outgrown
    {
    };

    RunText(qint64 characters, qint64 expectedBytes) : m_bytes(2 * characters)
    {
        m_text.reserve(int(std::min(expectedBytes, m_bytes)));
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        m_stream.setDevice(this);
        m_stream.setCodec("UTF-16LE");
    }

    ~RunText() override
    {
        m_dropping = true;
        m_stream.setStatus(QTextStream::WriteFailed);
        m_stream.setDevice(nullptr);
    }

    RunText(const RunText &) = delete;
    RunText &operator=(const RunText &) = delete;

    QTextStream *stream() { return &m_stream; }

    QByteArray take()
    {
        m_stream.flush();
        return std::move(m_text);
    }

    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }

    qint64 writeData(const char *data, qint64 length) override
    {
        if (m_dropping)
            return length;
        if (length > m_bytes - m_text.size()) {
            m_dropping = true;
            throw Outgrown();
        }
        m_text.append(data, int(length));
        return length;
    }

private:
    const qint64 m_bytes;
    QByteArray m_text;
    bool m_dropping = false;
    QTextStream m_stream;
};

class Run
{
public:
    Run(int first, QVariantList items, const Grantlee::Context &context, TurnFilters &filters)
        : m_first(first), m_items(std::move(items)),
          m_context(std::make_unique<Grantlee::Context>(context)), m_filters(filters),
          m_filterSet(filters.take())
    {
    }

    int first() const { return m_first; }
    const QVariantList &items() const { return m_items; }

    // Whether the caller renders the run: only one ever does.
    bool take() { return !m_taken.exchange(true); }
    // As take, for the loop's own thread, which filters through the
    // template's filters: a run it takes gives its set back at once.
    bool takeOnLoopThread()
    {
        const bool taken = take();
        if (taken)
            giveFilters();
        return taken;
    }

    // On a thread of the render, for the run taken there.
    void renderApart(const TurnRuns::RenderRun &renderRun, const Grantlee::OutputStream &stream,
                     qint64 characters, std::atomic<qint64> &textBytes)
    {
        try {
            const RunFlag flag;
            const TurnFilters::Use filtering(m_filterSet);
            // A little more, as runs differ.
            RunText text(characters, textBytes.load() / 4 * 5);
            const QSharedPointer<Grantlee::OutputStream> own = stream.clone(text.stream());
            renderRun(own.data(), m_context.get(), m_first, m_items);
            m_text = text.take();
            textBytes = m_text.size();
            m_whole = true;
            // Freed here rather than on the thread that writes the text.
            m_items = QVariantList();
            m_context.reset();
        } catch (...) {
            // The loop's own thread renders it again and meets the failure
            // where a render on one thread would.
        }
        giveFilters();
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_done = true;
        m_doneChanged.notify_all();
    }

    // The run's text, or false where it failed; once it is done.
    bool waitForText(QByteArray *text)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_doneChanged.wait(lock, [this] { return m_done; });
        *text = std::move(m_text);
        return m_whole;
    }

private:
    void giveFilters() { m_filters.give(m_filterSet); }

    const int m_first;
    // Both held until the run renders whole, as the loop's own thread
    // renders again one that does not.
    QVariantList m_items;
    // As the loop began, for the run alone.
    std::unique_ptr<Grantlee::Context> m_context;
    TurnFilters &m_filters;
    TurnFilters::Set *const m_filterSet;
    std::atomic_bool m_taken {false};
    std::mutex m_mutex;
    std::condition_variable m_doneChanged;
    bool m_done = false;
    bool m_whole = false;
    // UTF-16 code units, little-endian.
    QByteArray m_text;
};

// The runs under way, in the loop's order. A render that ends, by an
// exception too, waits for the runs threads have taken, which read the
// template's nodes, and leaves those not taken to nobody.
class RunsUnderWay
{
public:
    RunsUnderWay() = default;
    RunsUnderWay(const RunsUnderWay &) = delete;
    RunsUnderWay &operator=(const RunsUnderWay &) = delete;

    ~RunsUnderWay()
    {
        QByteArray dropped;
        for (const std::shared_ptr<Run> &run : m_runs) {
            if (!run->takeOnLoopThread())
                run->waitForText(&dropped);
        }
    }

    std::deque<std::shared_ptr<Run>> &runs() { return m_runs; }

private:
    std::deque<std::shared_ptr<Run>> m_runs;
};

// The text of UTF-16 code units, little-endian, read in place where the
// machine's are; valid while they are.
QString utf16Text(const QByteArray &units)
{
    const int size = units.size() / 2;
    if (QSysInfo::ByteOrder == QSysInfo::LittleEndian)
        return QString::fromRawData(reinterpret_cast<const QChar *>(units.constData()), size);
    QString text(size, Qt::Uninitialized);
    qFromLittleEndian<ushort>(units.constData(), size, text.data());
    return text;
}

} // namespace

TurnRuns::TurnRuns(LoopThreads &threads, TurnFilters &filters, int turnsPerRun)
    : m_threads(threads), m_filters(filters), m_turnsPerRun(turnsPerRun)
{
}

void TurnRuns::render(int turns, const ItemOf &itemOf, const RenderRun &renderRun,
                      Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    const int runsAhead = std::max(1, m_threads.runsAhead());
    const qint64 characters = m_threads.runCharacters();
    // The size of the latest run's text, which the next makes room for.
    std::atomic<qint64> textBytes {0};
    RunsUnderWay underWay;
    std::deque<std::shared_ptr<Run>> &runs = underWay.runs();
    int next = 0;
    while (next < turns || !runs.empty()) {
        for (; next < turns && int(runs.size()) < runsAhead; next += m_turnsPerRun) {
            QVariantList items;
            const int last = std::min(turns, next + m_turnsPerRun);
            items.reserve(last - next);
            for (int turn = next; turn < last; ++turn)
                items.append(itemOf(turn));
            const auto run = std::make_shared<Run>(next, std::move(items), *context, m_filters);
            std::function<void()> task = [run, &renderRun, stream, characters, &textBytes] {
                if (run->take())
                    run->renderApart(renderRun, *stream, characters, textBytes);
            };
            // A run no thread takes is rendered here in its turn.
            m_threads.tryStart(task);
            runs.push_back(run);
        }
        // Out of the runs under way first: one taken here is done here.
        const std::shared_ptr<Run> run = runs.front();
        runs.pop_front();
        QByteArray text;
        if (!run->takeOnLoopThread() && run->waitForText(&text)) {
            if (!m_threads.writeUnits(stream, text))
                (*stream) << utf16Text(text);
        } else {
            const RunFlag flag;
            renderRun(stream, context, run->first(), run->items());
        }
    }
}

bool TurnRuns::inRun()
{
    return renderingRun;
}
