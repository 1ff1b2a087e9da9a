#pragma once

#include "ifcondition.h"

#include <grantlee/filterexpression.h>

#include <QStringList>

#include <optional>
#include <vector>

namespace Grantlee {
class Parser;
}

// Reads the words of an if tag into its condition as the engine's own tag
// does, operator by operator with the engine's binding powers (or, and,
// not, in and not in, then the comparisons binding tightest), and fails
// where it fails, with its messages.
class IfConditionParser
{
public:
    // The words as the engine splits the tag, the tag's name first. The
    // operands are built here, so their errors come before any of the
    // grammar's, as the engine's do.
    IfConditionParser(const QStringList &words, Grantlee::Parser *parser);

    std::unique_ptr<const IfCondition> parse();

private:
    struct Token
    {
        // None for the end of the words.
        std::optional<IfCondition::Operation> operation;
        // As the engine names the token in its errors.
        QString name;
        int bindingPower = 0;
        ValueExpression operand;
    };

    static Token token(const QString &word, Grantlee::Parser *parser);

    std::unique_ptr<const IfCondition> expression(int rightBindingPower);
    std::unique_ptr<const IfCondition> prefix(const Token &token);
    std::unique_ptr<const IfCondition> infix(const Token &token,
                                             std::unique_ptr<const IfCondition> left);
    const Token &current() const;
    const Token &take();

    std::vector<Token> m_tokens;
    size_t m_next = 0;
};
