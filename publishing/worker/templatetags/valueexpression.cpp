#include "valueexpression.h"

#include "lazymap.h"
#include "loopframes.h"
#include "looprecord.h"
#include "turnfilters.h"
#include "turnlocal.h"

#include <grantlee/context.h>
#include <grantlee/metatype.h>
#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <utility>

namespace {

QStringList plainPath(const Grantlee::FilterExpression &expression)
{
    if (!expression.isValid() || !expression.filters().isEmpty())
        return {};
    const Grantlee::Variable variable = expression.variable();
    const QStringList path = variable.lookups();
    // Names under Qt are the engine's enumerations.
    if (variable.isLocalized() || path.isEmpty() || path.first() == QLatin1String("Qt"))
        return {};
    return path;
}

template <typename Map>
const QVariant *entryOf(const QVariant &value, const QString &name)
{
    const auto &map = *static_cast<const Map *>(value.constData());
    const auto found = map.constFind(name);
    return found == map.constEnd() ? nullptr : &found.value();
}

// A map's entry as the engine finds it, of the map a LazyMap or a LazyPoint
// stands for too; anything else, and a name the map lacks or holds nothing
// under (its size, keys, items and so on), is left to the engine.
QVariant property(const QVariant &value, const QString &name)
{
    if (LazyMap::standsForMap(value))
        return LazyMap::entry(value, name, property);
    const int type = value.userType();
    const QVariant *entry = nullptr;
    if (type == QMetaType::QVariantMap)
        entry = entryOf<QVariantMap>(value, name);
    else if (type == QMetaType::QVariantHash)
        entry = entryOf<QVariantHash>(value, name);
    if (entry && entry->isValid())
        return *entry;
    return Grantlee::MetaType::lookup(value, name);
}

} // namespace

ValueExpression::ValueExpression(const Grantlee::FilterExpression &expression,
                                 const QString &text)
    : m_expression(expression), m_path(plainPath(expression)),
      m_literal(expression.isValid() && expression.filters().isEmpty()
                && expression.variable().isConstant()),
      m_filtered(expression.isValid() && !expression.filters().isEmpty())
{
    if (m_filtered) {
        // Made again with the filters of each run on a thread (TurnFilters).
        m_text = text;
        const QStringList lookups = expression.variable().lookups();
        const bool readsRecord = !lookups.isEmpty() && lookups.first() == LoopRecord::name();
        m_argumentsReadNoRecord = text.count(LoopRecord::name()) == (readsRecord ? 1 : 0);
    }
    if (m_path.size() == 2 && m_path.first() == LoopRecord::name())
        m_loopCounter = LoopRecord::counterOf(m_path.last());
}

bool ValueExpression::readsLoopNamesAside() const
{
    return m_literal
        || (!m_path.isEmpty() && (m_path.first() != LoopRecord::name() || m_loopCounter >= 0));
}

bool ValueExpression::keepsToTurn(int depth) const
{
    if (!m_expression.isValid())
        return true;
    return m_argumentsReadNoRecord
        && TurnLocal::readsWithin(m_expression.variable().lookups(), depth);
}

QVariant ValueExpression::resolve(Grantlee::Context *context) const
{
    if (m_path.isEmpty()) {
        if (!m_filtered)
            return m_expression.resolve(context);
        if (TurnFilters::Set *filters = TurnFilters::Set::current())
            return filters->expression(this, m_text).resolve(context);
        return m_expression.resolve(context);
    }
    const LoopFrames *frames = LoopFrames::heldFor(context);
    if (frames && m_loopCounter >= 0)
        return frames->counter(m_loopCounter);
    const QVariant *item = frames ? frames->item(m_path.first()) : nullptr;
    if (!item)
        return follow(context->lookup(m_path.first()));
    // As the context hands text out.
    if (item->userType() == QMetaType::QString)
        return follow(QVariant::fromValue(Grantlee::getSafeString(*item)));
    return follow(*item);
}

QVariant ValueExpression::follow(const QVariant &first) const
{
    if (m_path.size() == 1)
        return LazyMap::resolved(first);
    QVariant value = property(first, m_path.at(1));
    for (int i = 2; value.isValid() && i < m_path.size(); ++i)
        value = property(value, m_path.at(i));
    return LazyMap::resolved(std::move(value));
}
