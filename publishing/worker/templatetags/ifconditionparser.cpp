/*
 * Turns the words of an if tag into a tree of IfCondition by operator precedence. The constructor
 * makes all tokens first and closes them with an end token; parse() then walks them once through
 * m_next, with expression() calling prefix() for what starts a condition and infix() for each
 * operator after it, both of which call back into expression() for their right side. Malformed
 * input throws a tag syntax error.
 */
#include "ifconditionparser.h"

#include <grantlee/exception.h>

namespace {

using Operation = IfCondition::Operation;

struct OperatorWord
{
    const char *word;
    Operation operation;
    int bindingPower;
};

// A higher power binds tighter: in "a or b and c" the right side of or is read with 6, and since 6
// < 7 it takes "b and c" whole. Likewise "not a in b" negates the containment, as 8 < 9.
const OperatorWord operatorWords[] = {
    {"or", Operation::Or, 6},
    {"and", Operation::And, 7},
    {"not", Operation::Not, 8},
    {"in", Operation::In, 9},
    {"not in", Operation::NotIn, 9},
    {"==", Operation::Equal, 10},
    {"!=", Operation::NotEqual, 10},
    {"<", Operation::Less, 10},
    {"<=", Operation::LessOrEqual, 10},
    {">", Operation::Greater, 10},
    {">=", Operation::GreaterOrEqual, 10},
};

Grantlee::Exception syntaxError(const QString &message)
{
    return Grantlee::Exception(Grantlee::TagSyntaxError, message);
}

} // namespace

IfConditionParser::IfConditionParser(const QStringList &words, Grantlee::Parser *parser)
{
    const QString notWord = QStringLiteral("not");
    const QString inWord = QStringLiteral("in");
    // Starts at 1 because word 0 is the tag's own name.
    for (int i = 1; i < words.size(); ++i) {
        if (words.at(i) == notWord && words.value(i + 1) == inWord) {
            m_tokens.push_back(token(QStringLiteral("not in"), parser));
            ++i;
            // Where "not in" ends the words, the engine reads their "in" once
            // more, as an operator of its own.
            if (i == words.size() - 1)
                m_tokens.push_back(token(inWord, parser));
        } else {
            m_tokens.push_back(token(words.at(i), parser));
        }
    }
    // The end token has no operation, which is how parse() knows that all words were used and how
    // prefix() rejects a missing operand, as in "a and".
    m_tokens.emplace_back();
}

IfConditionParser::Token IfConditionParser::token(const QString &word, Grantlee::Parser *parser)
{
    for (const OperatorWord &candidate : operatorWords) {
        if (word == QLatin1String(candidate.word))
            return {candidate.operation, word, candidate.bindingPower, {}};
    }
    return {Operation::Operand, QStringLiteral("literal"), 0,
            ValueExpression::parsed(word, parser)};
}

std::unique_ptr<const IfCondition> IfConditionParser::parse()
{
    auto condition = expression(0);
    // An operand has power 0 and so ends the loop in expression(): "a b" stops at b and fails
    // here, named 'literal'.
    if (current().operation)
        throw syntaxError(
            QStringLiteral("Unused '%1' at end of if expression.").arg(current().name));
    return condition;
}

std::unique_ptr<const IfCondition> IfConditionParser::expression(int rightBindingPower)
{
    auto left = prefix(take());
    // The strict comparison groups equal powers from the left: in "a == b == c" the right side of
    // the first operator is read with 10, stops at the second, and the result becomes that one's
    // left side.
    while (rightBindingPower < current().bindingPower)
        left = infix(take(), std::move(left));
    return left;
}

std::unique_ptr<const IfCondition> IfConditionParser::prefix(const Token &token)
{
    if (token.operation == Operation::Operand)
        return std::make_unique<const IfCondition>(token.operand);
    if (token.operation == Operation::Not)
        return std::make_unique<const IfCondition>(Operation::Not, expression(token.bindingPower));
    throw syntaxError(
        QStringLiteral("Not expecting '%1' in this position in if tag.").arg(token.name));
}

std::unique_ptr<const IfCondition> IfConditionParser::infix(const Token &token,
                                                            std::unique_ptr<const IfCondition> left)
{
    // Reached by a "not" that follows an operand without "in", as in "a not b", since its power of
    // 8 lets it through the loop.
    if (!token.operation || token.operation == Operation::Operand
        || token.operation == Operation::Not)
        throw syntaxError(
            QStringLiteral("Not expecting '%1' as infix operator in if tag.").arg(token.name));
    return std::make_unique<const IfCondition>(*token.operation, std::move(left),
                                               expression(token.bindingPower));
}

const IfConditionParser::Token &IfConditionParser::current() const
{
    return m_tokens.at(m_next);
}

// The end stays the current token once reached, as the engine makes a new
// one for each read past the last word.
const IfConditionParser::Token &IfConditionParser::take()
{
    // The reference stays valid while the recursion goes on, as the tokens no longer change once
    // the constructor is done.
    const Token &taken = m_tokens.at(m_next);
    if (m_next + 1 < m_tokens.size())
        ++m_next;
    return taken;
}
