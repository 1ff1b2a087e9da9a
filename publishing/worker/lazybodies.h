#pragma once

#include "bodyparts.h"
#include "error.h"
#include "taskthreads.h"

#include <QByteArray>
#include <QVariantList>
#include <QVariantMap>

#include <atomic>
#include <deque>
#include <optional>
#include <vector>

class QIODevice;
class TemplateDataMaker;

// The bodies of a request as the template reaches them: each part is read
// from the input, decoded and made into template data when a body of it is
// first read, and the next part is made ahead on a thread of its own. The
// worker so holds the bytes of the parts read and the data of the few parts
// around the one being read, never the data of all bodies; a part read again
// later is made again. The template sees a list of LazyMap items, which the
// program's tags and the engine's lookups take as the body's map.
class LazyBodies
{
public:
    LazyBodies(QIODevice *input, const BodyParts &parts, const TemplateDataMaker &maker);
    // Waits for the part made ahead.
    ~LazyBodies();
    LazyBodies(const LazyBodies &) = delete;
    LazyBodies &operator=(const LazyBodies &) = delete;

    // An item for each body, for the template's "bodies".
    QVariantList items() const;
    // The body's data; an empty map once any part failed, which
    // throwFailure() then tells.
    QVariantMap body(int index);
    // Makes the parts the template did not reach, so that a damaged body
    // fails the publish wherever it is, and reads the request's end; then
    // throws as throwFailure().
    void finish();
    // Throws the first failure met so far: the Error of a damaged body, the
    // request's if it came cut, std::bad_alloc if the memory ran out.
    void throwFailure();

private:
    struct Part
    {
        QByteArray bytes;
        QVariantList data;
        bool checked = false;
    };
    enum class Failure { None, Damaged, Cut, OutOfMemory };

    bool makePart(int part);
    bool readUpTo(int part);
    void fail(Failure failure, const std::optional<Error> &error = std::nullopt);
    void makeAhead(int part);
    void waitForAhead();
    void keepOnly(int part);

    QIODevice *const m_input;
    const BodyParts m_parts;
    const TemplateDataMaker &m_maker;
    std::vector<Part> m_held;
    int m_partsRead = 0;
    // The parts whose data is held, the newest last.
    std::deque<int> m_made;
    // The part the thread makes, until it is waited for.
    int m_ahead = -1;
    std::atomic_bool m_failed {false};
    Failure m_failure = Failure::None;
    std::optional<Error> m_error;
    TaskThreads m_thread;
};
