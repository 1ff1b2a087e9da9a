#pragma once

#include "valueexpression.h"

#include <memory>

namespace Grantlee {
class Context;
}

// The condition of an if tag, or a part of it: an operand, or an operator
// over one or two conditions. Evaluates as the engine's own: an operand that
// fails to resolve is false, an operator gives true or false, and each
// operator judges its operands with the engine's truth, equality, order and
// containment.
class IfCondition
{
public:
    enum class Operation {
        Operand,
        Or,
        And,
        Not,
        In,
        NotIn,
        Equal,
        NotEqual,
        Less,
        LessOrEqual,
        Greater,
        GreaterOrEqual,
    };

    explicit IfCondition(const ValueExpression &operand);
    // Not takes the left condition only.
    IfCondition(Operation operation, std::unique_ptr<const IfCondition> left,
                std::unique_ptr<const IfCondition> right = {});

    // What the condition hands the operator above it.
    QVariant value(Grantlee::Context *context) const;
    bool isTrue(Grantlee::Context *context) const;
    // Every operand a plain path that LoopFrames can answer.
    bool readsLoopNamesAside() const;
    // Every operand stays within a turn read at depth (TurnLocal).
    bool keepsToTurn(int depth) const;

private:
    bool operationResult(Grantlee::Context *context) const;
    // For the operators over two values.
    bool comparison(const QVariant &left, const QVariant &right) const;

    const Operation m_operation;
    const ValueExpression m_operand;
    const std::unique_ptr<const IfCondition> m_left;
    const std::unique_ptr<const IfCondition> m_right;
};
