#include "ifcondition.h"

#include "lazymap.h"
#include "valueequality.h"

#include <grantlee/exception.h>
#include <grantlee/util.h>

#include <algorithm>

namespace {

// The engine orders values with QVariant's ordering operators, which Qt
// deprecates; the comparison they are made of is protected, and a pointer
// to the member, formed through a class of its own, reaches it.
struct VariantOrder : QVariant
{
    static constexpr auto ordered = &VariantOrder::compare;
};

int order(const QVariant &left, const QVariant &right)
{
    return (LazyMap::resolved(left).*VariantOrder::ordered)(LazyMap::resolved(right));
}

// The engine's "in": text within text, an item of a list, a key of a map;
// a value that stands for a map as that map.
bool contains(const QVariant &given, const QVariant &item)
{
    const QVariant container = LazyMap::resolved(given);
    if (Grantlee::isSafeString(container))
        return Grantlee::getSafeString(container).get().contains(
            Grantlee::getSafeString(item).get());
    if (container.canConvert<QVariantList>()) {
        const QVariantList items = container.value<QVariantList>();
        const QVariant sought = Grantlee::isSafeString(item)
            ? QVariant(Grantlee::getSafeString(item).get())
            : item;
        return std::any_of(items.cbegin(), items.cend(), [&sought](const QVariant &listed) {
            return ValueEquality::same(listed, sought);
        });
    }
    if (container.canConvert<QVariantHash>()) {
        const QVariantHash map = container.value<QVariantHash>();
        if (Grantlee::isSafeString(item))
            return map.contains(Grantlee::getSafeString(item).get());
        return map.contains(item.toString());
    }
    return false;
}

} // namespace

IfCondition::IfCondition(const ValueExpression &operand)
    : m_operation(Operation::Operand), m_operand(operand)
{
}

IfCondition::IfCondition(Operation operation, std::unique_ptr<const IfCondition> left,
                         std::unique_ptr<const IfCondition> right)
    : m_operation(operation), m_left(std::move(left)), m_right(std::move(right))
{
}

QVariant IfCondition::value(Grantlee::Context *context) const
{
    if (m_operation != Operation::Operand)
        return operationResult(context);
    // Of all the engine's evaluation only resolving an operand throws, and
    // the engine takes its failure for false.
    try {
        return m_operand.resolve(context);
    } catch (const Grantlee::Exception &) {
        return false;
    }
}

bool IfCondition::isTrue(Grantlee::Context *context) const
{
    if (m_operation == Operation::Operand)
        return Grantlee::variantIsTrue(value(context));
    return operationResult(context);
}

bool IfCondition::readsLoopNamesAside() const
{
    if (m_operation == Operation::Operand)
        return m_operand.readsLoopNamesAside();
    return m_left->readsLoopNamesAside() && (!m_right || m_right->readsLoopNamesAside());
}

bool IfCondition::keepsToTurn(int depth) const
{
    if (m_operation == Operation::Operand)
        return m_operand.keepsToTurn(depth);
    return m_left->keepsToTurn(depth) && (!m_right || m_right->keepsToTurn(depth));
}

bool IfCondition::operationResult(Grantlee::Context *context) const
{
    switch (m_operation) {
    case Operation::Or:
        return m_left->isTrue(context) || m_right->isTrue(context);
    case Operation::And:
        return m_left->isTrue(context) && m_right->isTrue(context);
    case Operation::Not:
        return !m_left->isTrue(context);
    default:
        return comparison(m_left->value(context), m_right->value(context));
    }
}

bool IfCondition::comparison(const QVariant &left, const QVariant &right) const
{
    switch (m_operation) {
    case Operation::In:
        return contains(right, left);
    case Operation::NotIn:
        return !contains(right, left);
    case Operation::Equal:
        return ValueEquality::equal(left, right);
    case Operation::NotEqual:
        return !ValueEquality::equal(left, right);
    case Operation::Less:
        return order(left, right) < 0;
    case Operation::LessOrEqual:
        return order(left, right) <= 0;
    case Operation::Greater:
        return order(left, right) > 0;
    case Operation::GreaterOrEqual:
        return order(left, right) >= 0;
    default:
        Q_UNREACHABLE();
    }
}
