/*
 * Parses a with block and renders its body with one extra name bound. setBody() decides once, from
 * the name, value and body together, whether that name may be held in the loop frames; render()
 * does so only if frames are held for the context, and otherwise opens a context scope.
 */
#include "withtag.h"

#include "lazymap.h"
#include "loopframes.h"
#include "looprecord.h"
#include "valuetag.h"

#include <grantlee/context.h>
#include <grantlee/exception.h>
#include <grantlee/parser.h>

Grantlee::Node *WithTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    const QStringList words = smartSplit(tagContent);
    // The engine takes no other form, name=value neither; the name is taken
    // as it is written.
    if (words.size() != 4 || words.at(2) != QLatin1String("as"))
        throw Grantlee::Exception(Grantlee::TagSyntaxError,
                                  QStringLiteral("with expected format is 'value as name'"));
    auto *node = new WithNode(
        ValueExpression::parsed(words.at(1), parser),
        words.at(3), parser);
    // Must precede the parse below, which builds the body's nodes from the tokens as they then
    // stand.
    ValueTag::takeOverValues(parser);
    node->setBody(parser->parse(node, QStringLiteral("endwith")));
    // The parse stops at endwith and leaves it next in line, so it is dropped here.
    parser->removeNextToken();
    return node;
}

WithNode::WithNode(const ValueExpression &value, const QString &name, QObject *parent)
    : Node(parent), m_value(value), m_name(name)
{
}

void WithNode::setBody(const Grantlee::NodeList &body)
{
    m_body = body;
    // A with named forloop would hide the loop record, which the frames
    // answer for the loop.
    m_bindsAside = m_name != LoopRecord::name() && m_value.readsLoopNamesAside()
        && AsideReader::all(m_body);
}

bool WithNode::keepsToTurn(int depth, int level) const
{
    return m_name != LoopRecord::name() && m_value.keepsToTurn(depth)
        && TurnLocal::all(m_body, depth, level + 1);
}

void WithNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    // Resolved before the name is bound, so in "with a.b as a" the value reads the outer a.
    const QVariant value = LazyMap::resolved(m_value.resolve(context));
    if (m_bindsAside && LoopFrames::heldFor(context)) {
        const LoopFrames::Binding binding(context, m_name, value);
        m_body.render(stream, context);
        return;
    }
    context->push();
    context->insert(m_name, value);
    m_body.render(stream, context);
    context->pop();
}
