/*
 * Parses a comparison of two operands with an optional else, and renders one of its two bodies.
 * One factory serves the plain and the negated tag: m_negated goes on to the node and turns the
 * outcome round. The node is made before its bodies, since parse takes it as their parent, and
 * receives them afterwards through setBranches.
 */
#include "ifequaltag.h"

#include "valueequality.h"

#include <grantlee/exception.h>
#include <grantlee/parser.h>

IfEqualTag::IfEqualTag(bool negated) : m_negated(negated) { }

Grantlee::Node *IfEqualTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    const QStringList words = smartSplit(tagContent);
    if (words.size() != 3)
        throw Grantlee::Exception(Grantlee::TagSyntaxError,
                                  QStringLiteral("%1 tag takes two arguments.").arg(words.first()));
    const auto operand = [parser](const QString &text) {
        return ValueExpression::parsed(text, parser);
    };
    auto *node = new IfEqualNode(operand(words.at(1)), operand(words.at(2)), m_negated, parser);
    // Built from the name the template used, so that ifnotequal is closed by endifnotequal and not
    // by endifequal.
    const QString endTag = QStringLiteral("end") + words.first();
    const Grantlee::NodeList whenTrue = parser->parse(node, {QStringLiteral("else"), endTag});
    Grantlee::NodeList whenFalse;
    // The parse above stops ahead of the tag that ends the body, and this takes that tag. An end
    // tag is then done with; after an else, the second body's end tag still has to be removed.
    if (parser->takeNextToken().content == QLatin1String("else")) {
        whenFalse = parser->parse(node, endTag);
        parser->removeNextToken();
    }
    node->setBranches(whenTrue, whenFalse);
    return node;
}

IfEqualNode::IfEqualNode(const ValueExpression &left, const ValueExpression &right, bool negated,
                         QObject *parent)
    : Node(parent), m_left(left), m_right(right), m_negated(negated)
{
}

void IfEqualNode::setBranches(const Grantlee::NodeList &whenTrue,
                              const Grantlee::NodeList &whenFalse)
{
    m_whenTrue = whenTrue;
    m_whenFalse = whenFalse;
}

void IfEqualNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    const QVariant left = m_left.isValid() ? m_left.resolve(context) : QVariant();
    const QVariant right = m_right.isValid() ? m_right.resolve(context) : QVariant();
    // For equal values the plain tag gets true != false and renders the first body, the negated
    // one true != true and renders the second.
    if (ValueEquality::equal(left, right) != m_negated)
        m_whenTrue.render(stream, context);
    else
        m_whenFalse.render(stream, context);
}

bool IfEqualNode::keepsToTurn(int depth, int level) const
{
    return m_left.keepsToTurn(depth) && m_right.keepsToTurn(depth)
        && TurnLocal::all(m_whenTrue, depth, level + 1)
        && TurnLocal::all(m_whenFalse, depth, level + 1);
}
