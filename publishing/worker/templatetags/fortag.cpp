#include "fortag.h"

#include "engineenumvalue.h"
#include "lazymap.h"
#include "loopframes.h"
#include "looprecord.h"
#include "loopthreads.h"
#include "turnfilters.h"
#include "turnruns.h"
#include "valuetag.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/parser.h>
#include <grantlee/template.h>

#include <QSequentialIterable>

namespace {

Grantlee::Exception invalidArgument()
{
    return Grantlee::Exception(Grantlee::TagSyntaxError,
                               QStringLiteral("'for' tag received invalid argument"));
}

// The turn's numbers into the loop record, as the engine sets them. The
// loop's scope lets go of the record before it changes, so that a record
// nobody else holds changes in place; one still held elsewhere (by an
// enclosing scope on the first turn, under another name, as a parentloop)
// is copied as it changes.
void advanceLoopRecord(Grantlee::Context *context, int listSize, int turn)
{
    QVariantHash record = context->lookup(LoopRecord::name()).value<QVariantHash>();
    context->insert(LoopRecord::name(), QVariant());
    for (int counter = 0; counter < LoopRecord::counters; ++counter)
        record[LoopRecord::key(counter)] = LoopRecord::value(counter, turn, listSize);
    context->insert(LoopRecord::name(), record);
}

} // namespace

Grantlee::Node *ForTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    QStringList words = smartSplit(tagContent);
    if (words.size() < 4)
        throw Grantlee::Exception(
            Grantlee::TagSyntaxError,
            QStringLiteral("'for' statements should have at least four words: %1").arg(tagContent));
    words.removeFirst();
    const bool reversed = words.last() == QLatin1String("reversed");
    if (reversed)
        words.removeLast();
    if (words.at(words.size() - 2) != QLatin1String("in"))
        throw Grantlee::Exception(
            Grantlee::TagSyntaxError,
            QStringLiteral("'for' statements should use the form 'for x in y': %1")
                .arg(tagContent));
    QStringList names;
    for (const QString &word : words.mid(0, words.size() - 2))
        names << word.split(QLatin1Char(','), Qt::SkipEmptyParts);

    auto *node = new ForLoopNode(
        names, ValueExpression::parsed(words.last(), parser),
        reversed, parser);
    ValueTag::takeOverValues(parser);
    node->setBody(parser->parse(node, {QStringLiteral("empty"), QStringLiteral("endfor")}));
    if (parser->takeNextToken().content == QLatin1String("empty")) {
        node->setEmptyBody(parser->parse(node, QStringLiteral("endfor")));
        parser->removeNextToken();
    }
    return node;
}

ItemAttribute::ItemAttribute(const QString &name, Grantlee::Parser *parser)
{
    // The engine builds the expression without a parser, so a filter in it
    // would find none and end the process; here it ends the render instead.
    try {
        m_expression = Grantlee::FilterExpression(QStringLiteral("var.") + name, parser);
        if (!m_expression.filters().isEmpty())
            m_failure = invalidArgument();
    } catch (const Grantlee::Exception &failure) {
        m_failure
            = failure.errorCode() == Grantlee::UnknownFilterError ? invalidArgument() : failure;
    }
}

QVariant ItemAttribute::resolve(Grantlee::Context *context) const
{
    if (m_failure)
        throw *m_failure;
    return m_expression.resolve(context);
}

namespace {

std::vector<ItemAttribute> itemAttributes(const QStringList &names, Grantlee::Parser *parser)
{
    std::vector<ItemAttribute> attributes;
    if (names.size() > 1) {
        attributes.reserve(size_t(names.size()));
        for (const QString &name : names)
            attributes.emplace_back(name, parser);
    }
    return attributes;
}

} // namespace

ForLoopNode::ForLoopNode(const QStringList &names, const ValueExpression &list, bool reversed,
                         Grantlee::Parser *parser)
    : Node(parser), m_names(names), m_attributes(itemAttributes(names, parser)), m_list(list),
      m_reversed(reversed)
{
}

void ForLoopNode::setBody(const Grantlee::NodeList &body)
{
    m_body = body;
    m_bindsAside = bindsAside();
    // What lets its turns render apart (TurnRuns, its second condition;
    // threadsApart decides).
    m_turnsApart = !m_names.contains(LoopRecord::name()) && TurnLocal::all(m_body, 0, 0);
}

void ForLoopNode::setEmptyBody(const Grantlee::NodeList &emptyBody)
{
    m_emptyBody = emptyBody;
    m_bindsAside = bindsAside();
}

bool ForLoopNode::keepsToTurn(int depth, int level) const
{
    return !m_names.contains(LoopRecord::name()) && m_list.keepsToTurn(depth)
        && TurnLocal::all(m_body, depth + 1, level + 1)
        && TurnLocal::all(m_emptyBody, depth, level + 1);
}

bool ForLoopNode::bindsAside() const
{
    return m_names.size() == 1 && m_names.first() != LoopRecord::name()
        && m_list.readsLoopNamesAside() && AsideReader::all(m_body)
        && AsideReader::all(m_emptyBody);
}

void ForLoopNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    // Within an enclosing loop's frames, which are this thread's, the turns
    // stay here.
    const bool framed = LoopFrames::heldFor(context);
    // A loop within a loop starts from a copy of the enclosing loop's
    // record, which gets the enclosing record as its parentloop; as the
    // engine does, the copy goes into the enclosing scope and stays there.
    if (!framed) {
        const QVariant enclosing = context->lookup(LoopRecord::name());
        if (enclosing.isValid()) {
            QVariantHash record = enclosing.value<QVariantHash>();
            record.insert(LoopRecord::parentName(), enclosing.value<QVariantHash>());
            context->insert(LoopRecord::name(), record);
        }
    }
    const QVariant list = turns(context);
    if (!list.isValid()) {
        m_emptyBody.render(stream, context);
        return;
    }
    // The loop's names and record go into a scope of its own, unless held
    // aside.
    if (!m_bindsAside)
        context->push();
    const int size = list.value<QSequentialIterable>().size();
    int turnsPerRun = 0;
    LoopThreads *threads = threadsApart(framed, list, size, &turnsPerRun);
    if (threads) {
        renderApart(*threads, turnsPerRun, list, stream, context);
    } else {
        renderTurns(stream, context, size,
                    [this, &list](const auto &turn) { forEachTurn(list, turn); });
    }
    if (!m_bindsAside)
        context->pop();
}

template <typename ForEachItem>
void ForLoopNode::renderTurns(Grantlee::OutputStream *stream, Grantlee::Context *context, int size,
                              ForEachItem forEachItem) const
{
    if (m_bindsAside) {
        LoopFrames::Frame frame(context, m_names.first(), size);
        forEachItem([&](int turn, const QVariant &item) {
            frame.setTurn(turn, item);
            m_body.render(stream, context);
        });
        return;
    }
    forEachItem([&](int turn, const QVariant &item) {
        advanceLoopRecord(context, size, turn);
        bindNames(context, item);
        m_body.render(stream, context);
    });
}

// The one place that decides whether a loop's turns take the render's
// threads; all of these hold (TurnRuns says why):
// - the render offers threads (the engine property) only for a template it
//   knows whole, which loads no library but the engine's and the program's
//   (TemplateRender);
// - the body keeps to its turn (m_turnsApart, from setBody);
// - the loop is in no run and in no enclosing loop's frames, whose turns
//   are this thread's;
// - the list is worth it: LoopThreads::turnsPerRun gives runs (bodies, two
//   or more, in the worker).
LoopThreads *ForLoopNode::threadsApart(bool framed, const QVariant &list, int size,
                                       int *turnsPerRun) const
{
    if (!m_turnsApart || framed || TurnRuns::inRun())
        return nullptr;
    auto *threads = static_cast<LoopThreads *>(
        containerTemplate()->engine()->property(LoopThreads::engineProperty).value<void *>());
    if (!threads)
        return nullptr;
    const auto items = list.value<QSequentialIterable>();
    *turnsPerRun = threads->turnsPerRun(items.at(m_reversed ? size - 1 : 0), size);
    return *turnsPerRun > 0 ? threads : nullptr;
}

void ForLoopNode::renderApart(LoopThreads &threads, int turnsPerRun, const QVariant &list,
                              Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    const auto items = list.value<QSequentialIterable>();
    const int size = items.size();
    // Read here, on the loop's thread (TurnRuns, its fourth condition).
    const auto itemOf = [&](int turn) {
        return LazyMap::resolved(items.at(m_reversed ? size - 1 - turn : turn));
    };
    const TurnRuns::RenderRun renderRun
        = [this, size](Grantlee::OutputStream *runStream, Grantlee::Context *runContext,
                       int first, const QVariantList &runItems) {
              renderTurns(runStream, runContext, size, [first, &runItems](const auto &turn) {
                  for (int i = 0; i < runItems.size(); ++i)
                      turn(first + i, runItems.at(i));
              });
          };
    TurnRuns(threads, *TurnFilters::of(containerTemplate()), turnsPerRun)
        .render(size, itemOf, renderRun, stream, context);
}

QVariant ForLoopNode::turns(Grantlee::Context *context) const
{
    QVariant list = m_list.resolve(context);
    if (EngineEnumValue::isOne(list)) {
        if (EngineEnumValue::number(list) != -1)
            return {};
        list = EngineEnumValue::keysByPlace(list);
    }
    if (!list.canConvert<QVariantList>() || list.value<QSequentialIterable>().size() < 1)
        return {};
    return list;
}

template <typename Turn>
void ForLoopNode::forEachTurn(const QVariant &list, Turn turn) const
{
    // A list's items are read where they are: through the generic iterable
    // each step made and freed iterators and copied the item. A stand-in is
    // handed on as it is; binding it makes it its map (bindNames), and a
    // frame only when the turn reads it.
    if (list.userType() == QMetaType::QVariantList) {
        const auto &items = *static_cast<const QVariantList *>(list.constData());
        const int size = items.size();
        for (int number = 0; number < size; ++number)
            turn(number, items.at(m_reversed ? size - 1 - number : number));
        return;
    }
    const auto items = list.value<QSequentialIterable>();
    int number = 0;
    for (auto it = m_reversed ? items.end() - 1 : items.begin();
         m_reversed ? it != items.begin() - 1 : it != items.end(); m_reversed ? --it : ++it)
        turn(number++, *it);
}

void ForLoopNode::bindNames(Grantlee::Context *context, const QVariant &given) const
{
    // Whatever reads the context reads the map a point stands for.
    const QVariant item = LazyMap::resolved(given);
    // The engine takes a tag without names and reads a name that is not
    // there on the first turn, ending the process.
    if (m_names.isEmpty())
        throw invalidArgument();
    if (m_names.size() == 1) {
        context->insert(m_names.first(), item);
        return;
    }
    if (item.userType() == qMetaTypeId<QVariantList>()) {
        // Names past the item's values are bound to nothing.
        const QVariantList values = item.value<QVariantList>();
        for (int i = 0; i < m_names.size(); ++i)
            context->insert(m_names.at(i), values.value(i));
        return;
    }
    for (int i = 0; i < m_names.size(); ++i) {
        context->push();
        context->insert(QStringLiteral("var"), item);
        const QVariant value = m_attributes.at(size_t(i)).resolve(context);
        context->pop();
        context->insert(m_names.at(i), value);
    }
}
