#include "valuetag.h"

#include "shortestnumbertext.h"

#include <grantlee/context.h>
#include <grantlee/outputstream.h>
#include <grantlee/parser.h>
#include <grantlee/safestring.h>

#include <vector>

namespace {

const char *const valuesTakenOverProperty = "veltraneValuesTakenOver";

// Putting a token back is for the engine's own parsing only; a pointer to
// the member, formed through a class of its own, reaches it.
struct TokenReturn : Grantlee::Parser
{
    static constexpr auto prepend = &TokenReturn::prependToken;
};

} // namespace

QString ValueTag::name()
{
    // The engine trims a tag's text, so no template can start its name
    // with a space, even one that does not break.
    return QStringLiteral("\u00a0value");
}

Grantlee::Node *ValueTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    // Built as the parser builds its own node: its errors are the same.
    const QString text = tagContent.mid(name().size() + 1);
    return new ValueNode(ValueExpression::parsed(text, parser), parser);
}

void ValueTag::takeOverValues(Grantlee::Parser *parser)
{
    if (parser->property(valuesTakenOverProperty).toBool())
        return;
    parser->setProperty(valuesTakenOverProperty, true);
    std::vector<Grantlee::Token> tokens;
    while (parser->hasNextToken())
        tokens.push_back(parser->takeNextToken());
    const QString prefix = name() + QLatin1Char(' ');
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        // An empty one is left for the parser's own error.
        if (token->tokenType == Grantlee::VariableToken && !token->content.isEmpty()) {
            token->tokenType = Grantlee::BlockToken;
            token->content.prepend(prefix);
        }
        (parser->*TokenReturn::prepend)(*token);
    }
}

ValueNode::ValueNode(const ValueExpression &expression, QObject *parent)
    : Node(parent), m_expression(expression)
{
}

void ValueNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    const QVariant value = m_expression.resolve(context);
    if (value.userType() != QMetaType::Double) {
        if (value.isValid())
            streamValueInContext(stream, value, context);
        return;
    }
    // As the engine streams any value it converts to text: escaped when
    // the template escapes, otherwise as it is.
    const QString text = shortestNumberText(value.toDouble());
    if (!context->autoEscape()) {
        (*stream) << text;
        return;
    }
    Grantlee::SafeString escaped(text);
    escaped.setNeedsEscape(true);
    (*stream) << escaped;
}
