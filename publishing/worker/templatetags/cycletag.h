#pragma once

#include "valueexpression.h"

#include <grantlee/node.h>

#include <QPair>

#include <vector>

// {% cycle a b c %}, {% cycle a b c as name %} and {% cycle name %}, the
// last the named cycle itself: renders what the engine's own cycle renders,
// errors alike, each render the next value's text as it is, unescaped. Where
// a node is in its cycle is kept in the render's context under the node,
// with the node's serial: an included template's nodes are made anew on
// each include and freed after it, and the engine's, keeping iterators into
// a freed node's list, let the next node made at its address read them. What
// it keeps lasts across a loop's turns, so it is no TurnLocal.
class CycleTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

class CycleNode : public Grantlee::Node
{
public:
    CycleNode(std::vector<ValueExpression> values, const QString &name, QObject *parent);

    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;

private:
    // The node's serial and the value it writes next.
    using Turn = QPair<quint64, int>;

    const std::vector<ValueExpression> m_values;
    // Set to each value's text in the context; empty for none.
    const QString m_name;
    const quint64 m_serial;
};
