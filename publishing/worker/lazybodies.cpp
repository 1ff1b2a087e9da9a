#include "lazybodies.h"

#include "renderrequest.h"
#include "templatedatamaker.h"
#include "templatetags/lazymap.h"

#include <grantlee/metatype.h>

#include <algorithm>
#include <new>

namespace {

// The data of this many parts stays: the one read, the one before it (a
// template that looks back a body) and the one made ahead.
const size_t heldParts = 3;
// Of the thread that makes the parts ahead: small trees.
const size_t aheadStackBytes = 4 * 1024 * 1024;

QVariantMap mapOf(const LazyMap &item)
{
    return static_cast<LazyBodies *>(const_cast<void *>(item.source))->body(item.index);
}

// The type's conversion and the engine's lookups, once for the process.
void registerLazyMap()
{
    static const bool registered = [] {
        QMetaType::registerConverter<LazyMap, QVariantMap>(mapOf);
        Grantlee::MetaType::registerLookUpOperator(
            qMetaTypeId<LazyMap>(), [](const QVariant &object, const QString &property) {
                return Grantlee::MetaType::lookup(object.toMap(), property);
            });
        return true;
    }();
    Q_UNUSED(registered)
}

} // namespace

LazyBodies::LazyBodies(QIODevice *input, const BodyParts &parts, const TemplateDataMaker &maker)
    : m_input(input), m_parts(parts), m_maker(maker), m_held(size_t(parts.parts())),
      m_thread(1, aheadStackBytes)
{
    registerLazyMap();
}

LazyBodies::~LazyBodies()
{
    waitForAhead();
}

QVariantList LazyBodies::items() const
{
    QVariantList items;
    items.reserve(m_parts.bodyCount());
    for (int i = 0; i < m_parts.bodyCount(); ++i)
        items.append(QVariant::fromValue(LazyMap {this, i}));
    return items;
}

QVariantMap LazyBodies::body(int index)
{
    if (m_failed.load(std::memory_order_relaxed) || index < 0 || index >= m_parts.bodyCount())
        return {};
    const int part = m_parts.partOf(index);
    if (part != m_ahead && !m_held[size_t(part)].data.isEmpty())
        return m_held[size_t(part)].data.at(index - m_parts.firstBody(part)).toMap();
    waitForAhead();
    if (m_held[size_t(part)].data.isEmpty() && !makePart(part))
        return {};
    keepOnly(part);
    makeAhead(part + 1);
    return m_held[size_t(part)].data.at(index - m_parts.firstBody(part)).toMap();
}

void LazyBodies::finish()
{
    waitForAhead();
    for (int part = 0; part < m_parts.parts() && !m_failed; ++part) {
        if (!m_held[size_t(part)].checked && makePart(part))
            m_held[size_t(part)].data.clear();
    }
    if (!m_failed && !BodyParts::readEnd(m_input))
        fail(Failure::Cut);
    throwFailure();
}

void LazyBodies::throwFailure()
{
    waitForAhead();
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

// On the calling thread or ahead, never on both at once.
bool LazyBodies::makePart(int part)
{
    if (!readUpTo(part))
        return false;
    Part &held = m_held[size_t(part)];
    QVariantList copies;
    try {
        if (!m_parts.decode(part, held.bytes, &copies)) {
            fail(Failure::Cut);
            return false;
        }
        held.data = m_maker.bodies(copies);
    } catch (const Error &error) {
        fail(Failure::Damaged, error);
        return false;
    } catch (const std::bad_alloc &) {
        fail(Failure::OutOfMemory);
        return false;
    }
    held.checked = true;
    return true;
}

bool LazyBodies::readUpTo(int part)
{
    for (; m_partsRead <= part; ++m_partsRead) {
        if (!BodyParts::readPart(m_input, &m_held[size_t(m_partsRead)].bytes)) {
            fail(Failure::Cut);
            return false;
        }
    }
    return true;
}

void LazyBodies::fail(Failure failure, const std::optional<Error> &error)
{
    if (m_failed)
        return;
    m_failure = failure;
    m_error = error;
    m_failed = true;
}

void LazyBodies::makeAhead(int part)
{
    if (part >= m_parts.parts() || !m_held[size_t(part)].data.isEmpty() || m_failed)
        return;
    m_ahead = part;
    TaskThreads::Task task = [this, part] { makePart(part); };
    // Where the system starts no thread, the part is made when it is read.
    if (!m_thread.tryStart(task))
        m_ahead = -1;
}

void LazyBodies::waitForAhead()
{
    if (m_ahead < 0)
        return;
    m_thread.waitForDone();
    if (!m_held[size_t(m_ahead)].data.isEmpty())
        m_made.push_back(m_ahead);
    m_ahead = -1;
}

void LazyBodies::keepOnly(int part)
{
    if (m_made.empty() || m_made.back() != part) {
        m_made.erase(std::remove(m_made.begin(), m_made.end(), part), m_made.end());
        m_made.push_back(part);
    }
    while (m_made.size() > heldParts - 1) {
        m_held[size_t(m_made.front())].data.clear();
        m_made.pop_front();
    }
}
