/*
 * Resolves template expressions by a route settled when the object is built and kept in its
 * members. A plain path takes its first value from the loop frames or, failing that, from the
 * context, and property() then walks the remaining names. A filtered expression runs through its
 * filters, with a loop item held aside bound in the context for that read, unless its length can
 * be taken straight from a fixture's source. Whatever fits neither route is resolved by the
 * engine. Resolving is const and changes none of the members, so each call starts from the same
 * choices.
 */
#include "valueexpression.h"

#include "lazymap.h"
#include "loopframes.h"
#include "looprecord.h"
#include "ownlengthfilter.h"
#include "turnfilters.h"
#include "turnlocal.h"

#include <grantlee/context.h>
#include <grantlee/metatype.h>
#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <utility>

namespace {

// An empty list means the expression is not a plain path, which makes resolve() turn to the
// filters or to the engine.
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

// The cast is unchecked, so the caller must have matched the value's type to Map first. The
// pointer leads into the map itself and holds only while that value lives unchanged; null means
// the name is absent.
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

// Whether every filter of the expression's text takes no argument or a text
// or number written out: the engine shows the arguments to no one.
bool argumentsAreWrittenOut(const QString &text)
{
    const auto isQuote = [](QChar c) { return c == QLatin1Char('"') || c == QLatin1Char('\''); };
    const auto isNumberPart = [](QChar c) {
        return c.isDigit() || c == QLatin1Char('.') || c == QLatin1Char('-')
            || c == QLatin1Char('+') || c == QLatin1Char('e') || c == QLatin1Char('E');
    };
    // One pass with three states: quote holds the mark that opened a text, inArgument lasts from a
    // colon to the next bar, and argumentStart covers only the character after the colon. In
    // x|f:"a|b" the quoted bar is skipped and the result is true; in x|f:name the n after the
    // colon gives false.
    QChar quote;
    bool inArgument = false;
    bool argumentStart = false;
    for (const QChar c : text) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (argumentStart) {
            argumentStart = false;
            if (isQuote(c))
                quote = c;
            else if (!isNumberPart(c))
                return false;
        } else if (c == QLatin1Char('|')) {
            inArgument = false;
        } else if (c == QLatin1Char(':')) {
            inArgument = true;
            argumentStart = true;
        } else if (isQuote(c)) {
            if (inArgument)
                return false;
            quote = c;
        } else if (inArgument && !isNumberPart(c)) {
            // A space after a closed text ends here too, so x|f:"a" |g gives false and is merely
            // not read aside.
            return false;
        }
    }
    // A text left open, or a colon with nothing after it, gives false.
    return quote.isNull() && !argumentStart;
}

} // namespace

ValueExpression::ValueExpression(const Grantlee::FilterExpression &expression,
                                 const QString &text, bool engineLength)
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
        // The value's own path accounts for one mention of the record at most; more must lie
        // elsewhere. In forloop.counter|f:forloop.counter0 two are found where one is expected, so
        // this is false. A longer name containing the record's name counts as a mention too, which
        // can only make the answer stricter.
        m_argumentsReadNoRecord = text.count(LoopRecord::name()) == (readsRecord ? 1 : 0);
        const Grantlee::Variable variable = expression.variable();
        if (!text.contains(LoopRecord::name()) && !variable.isLocalized()
            && argumentsAreWrittenOut(text)) {
            m_filteredAsideName = variable.isConstant() || lookups.isEmpty()
                ? QString()
                : lookups.first();
            m_filteredReadsAside = true;
            m_filteredLookups = lookups.size();
        }
    }
    if (m_path.size() == 2 && m_path.first() == LoopRecord::name())
        m_loopCounter = LoopRecord::counterOf(m_path.last());
    // The text after the last bar must be the bare filter name, so a length given an argument does
    // not qualify. At least two names are needed, as outlineLength() asks the source for the last
    // one by name.
    if (engineLength && m_filtered && expression.filters() == QStringList {OwnLengthFilter::name()}
        && text.section(QLatin1Char('|'), -1).trimmed() == OwnLengthFilter::name()) {
        const Grantlee::Variable variable = expression.variable();
        const QStringList lookups = variable.lookups();
        if (!variable.isConstant() && !variable.isLocalized() && lookups.size() > 1
            && lookups.first() != QLatin1String("Qt") && lookups.first() != LoopRecord::name())
            m_lengthPath = lookups;
    }
}

ValueExpression ValueExpression::parsed(const QString &text, Grantlee::Parser *parser)
{
    return ValueExpression(Grantlee::FilterExpression(text, parser), text,
                           OwnLengthFilter::isBoundIn(parser));
}

// A path starting at the loop record qualifies only when a counter was recognised, since resolve()
// has no other way to get the record from the frames.
bool ValueExpression::readsLoopNamesAside() const
{
    return m_literal || m_filteredReadsAside
        || (!m_path.isEmpty() && (m_path.first() != LoopRecord::name() || m_loopCounter >= 0));
}

bool ValueExpression::keepsToTurn(int depth) const
{
    if (!m_expression.isValid())
        return true;
    // Without filters the flag keeps its default of true, so the path alone decides.
    return m_argumentsReadNoRecord
        && TurnLocal::readsWithin(m_expression.variable().lookups(), depth);
}

QVariant ValueExpression::resolve(Grantlee::Context *context) const
{
    return resolve(context, nullptr);
}

QVariant ValueExpression::resolve(Grantlee::Context *context,
                                  Grantlee::OutputStream *filterStream) const
{
    if (m_path.isEmpty()) {
        if (!m_filtered)
            return m_expression.resolve(context);
        if (!m_lengthPath.isEmpty()) {
            const int length = outlineLength(context);
            // Zero is a real length and is returned; a negative one falls through to the filters.
            if (length >= 0)
                return length;
        }
        TurnFilters::Set *filters = TurnFilters::Set::current();
        const Grantlee::FilterExpression &expression
            = filters ? filters->expression(this, m_text) : m_expression;
        return resolveFiltered(expression, context, filterStream);
    }
    const LoopFrames *frames = LoopFrames::heldFor(context);
    if (frames && m_loopCounter >= 0)
        return frames->counter(m_loopCounter);
    // The frames are asked before the context, so an item held aside wins over a value of the same
    // name bound in the context.
    const QVariant *item = frames ? frames->item(m_path.first()) : nullptr;
    if (!item)
        return follow(context->lookup(m_path.first()));
    // As the context hands text out.
    if (item->userType() == QMetaType::QString)
        return follow(QVariant::fromValue(Grantlee::getSafeString(*item)));
    return follow(*item);
}

QVariant ValueExpression::resolveFiltered(const Grantlee::FilterExpression &expression,
                                          Grantlee::Context *context,
                                          Grantlee::OutputStream *filterStream) const
{
    const auto resolved = [&] {
        return filterStream ? expression.resolve(filterStream, context)
                            : expression.resolve(context);
    };
    const LoopFrames *frames
        = m_filteredAsideName.isEmpty() ? nullptr : LoopFrames::heldFor(context);
    const QVariant *item = frames ? frames->item(m_filteredAsideName) : nullptr;
    if (!item)
        return resolved();
    // The engine's filters read the name in the context: bound there for
    // this read only, as the loop would bind it for its turn.
    context->push();
    // A filter given the item itself gets its map.
    context->insert(m_filteredAsideName,
                    m_filteredLookups == 1 ? LazyMap::resolved(*item) : *item);
    // Must run between the push and the pop: the filters find the name only while that scope
    // stands, and the pop then uncovers whatever the name meant before.
    QVariant value = resolved();
    context->pop();
    return value;
}

int ValueExpression::outlineLength(Grantlee::Context *context) const
{
    const LoopFrames *frames = LoopFrames::heldFor(context);
    const QVariant *item = frames ? frames->item(m_lengthPath.first()) : nullptr;
    QVariant value = item ? *item : context->lookup(m_lengthPath.first());
    // Stops one name short. For a.b.c, a is already read, b is read here, and c is left for
    // entryLength() to measure without fetching it.
    for (int i = 1; value.isValid() && i < m_lengthPath.size() - 1; ++i)
        value = property(value, m_lengthPath.at(i));
    if (!LazyMap::carriesSource(value))
        return -1;
    // The cast relies on the carriesSource() check above.
    const auto &fixture = *static_cast<const LazyMap *>(value.constData());
    return fixture.source->entryLength(fixture.index, m_lengthPath.last());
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
