/*
 * Repeats a body over a run of whole numbers, binding each to a name if the tag gives one. Parsing
 * sorts the arguments into start, stop and step expressions; rendering resolves them once, before
 * the first turn, and lets the engine's RangeGuard turn them into a first number, a step and a
 * count of turns. The loop goes by that count alone and never compares a number with the stop.
 */
#include "rangetag.h"

#include "rangeguard.h"
#include "valuetag.h"

#include <grantlee/context.h>
#include <grantlee/engine.h>
#include <grantlee/exception.h>
#include <grantlee/parser.h>
#include <grantlee/template.h>
#include <grantlee/util.h>

#include <limits>

namespace {

// The engine's own tag hands the template an int; so does this one where
// the number fits.
QVariant numberValue(qint64 number)
{
    // Both limits still fit: 2147483647 goes out as an int, 2147483648 as a qint64.
    if (number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max())
        return int(number);
    return number;
}

// A quoted bound reaches the tag as the engine's own kind of text, which the
// program does not know; it goes on as plain text, which counts as the
// number it spells.
QVariant boundAsGiven(const QVariant &bound)
{
    if (bound.userType() == qMetaTypeId<Grantlee::SafeString>())
        return QString(Grantlee::getSafeString(bound).get());
    return bound;
}

} // namespace

Grantlee::Node *RangeTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    QStringList arguments = smartSplit(tagContent).mid(1);
    QString name;
    // With "as", the last two words are taken off, so that only numbers remain: "2 10 3 as i"
    // leaves 2, 10 and 3. Without it exactly one argument is allowed, so two bare numbers are
    // refused.
    if (arguments.size() >= 3 && arguments.at(arguments.size() - 2) == QLatin1String("as")) {
        name = arguments.takeLast();
        arguments.removeLast();
    } else if (arguments.size() != 1) {
        throw Grantlee::Exception(
            Grantlee::TagSyntaxError,
            QStringLiteral("the range tag takes a stop alone, or one to three numbers, \"as\" "
                           "and a name"));
    }
    if (arguments.size() > 3)
        throw Grantlee::Exception(Grantlee::TagSyntaxError,
                                  QStringLiteral("the range tag takes at most three numbers"));
    // A single number is the stop and the start is then 0; with two or three, the start comes
    // first and the stop second.
    const bool stopOnly = arguments.size() == 1;
    const Grantlee::FilterExpression start(stopOnly ? QStringLiteral("0") : arguments.at(0),
                                           parser);
    const Grantlee::FilterExpression stop(arguments.at(stopOnly ? 0 : 1), parser);
    // A missing step stays an invalid expression, which render reads as 1.
    const Grantlee::FilterExpression step = arguments.size() == 3
        ? Grantlee::FilterExpression(arguments.at(2), parser)
        : Grantlee::FilterExpression();
    auto *node = new RangeNode(name, start, stop, step, parser);
    ValueTag::takeOverValues(parser);
    // parse leaves the endrange tag unread, so it has to be removed before the parser goes on.
    node->setBody(parser->parse(node, QStringLiteral("endrange")));
    parser->removeNextToken();
    return node;
}

RangeNode::RangeNode(QString name, const Grantlee::FilterExpression &start,
                     const Grantlee::FilterExpression &stop,
                     const Grantlee::FilterExpression &step, QObject *parent)
    : Node(parent), m_name(std::move(name)), m_start(start), m_stop(stop), m_step(step)
{
}

void RangeNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    // The guard travels as a bare pointer in a property of the engine; an engine without it yields
    // null, and the tag then refuses to render.
    auto *guard = static_cast<RangeGuard *>(
        containerTemplate()->engine()->property(RangeGuard::engineProperty).value<void *>());
    if (!guard)
        throw Grantlee::Exception(Grantlee::TagSyntaxError,
                                  QStringLiteral("the range tag runs only in a publish"));
    const RangeGuard::Count count = guard->count(
        boundAsGiven(m_start.resolve(context)), boundAsGiven(m_stop.resolve(context)),
        m_step.isValid() ? boundAsGiven(m_step.resolve(context)) : QVariant(1));
    // Unsigned, so that the step past the last turn cannot overflow.
    quint64 number = quint64(count.first);
    // A negative step works through wrap-around: with first 10 and step -3, adding the step modulo
    // 2^64 gives 7 and then 4, and the cast back to qint64 restores the sign of numbers below
    // zero.
    for (qint64 turn = 0; turn < count.turns; ++turn, number += quint64(count.step)) {
        if (m_name.isEmpty()) {
            m_body.render(stream, context);
            continue;
        }
        // Each turn binds the name in a scope of its own, so that an outer variable of the same
        // name is visible again after the pop. Without a name there is nothing to bind, and the
        // body renders straight in the surrounding scope.
        context->push();
        context->insert(m_name, numberValue(qint64(number)));
        m_body.render(stream, context);
        context->pop();
    }
}
