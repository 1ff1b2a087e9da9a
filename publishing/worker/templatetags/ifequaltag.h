#pragma once

#include "turnlocal.h"
#include "valueexpression.h"

#include <grantlee/node.h>

// {% ifequal a b %} ... {% else %} ... {% endifequal %} and ifnotequal:
// render what the engine's own render, errors alike, but compare a value
// that stands for a map (a body, a point) as that map (ValueEquality).
class IfEqualTag : public Grantlee::AbstractNodeFactory
{
public:
    explicit IfEqualTag(bool negated);

    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;

private:
    const bool m_negated;
};

class IfEqualNode : public Grantlee::Node, public TurnLocal
{
public:
    IfEqualNode(const ValueExpression &left, const ValueExpression &right, bool negated,
                QObject *parent);

    void setBranches(const Grantlee::NodeList &whenTrue, const Grantlee::NodeList &whenFalse);
    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;
    bool keepsToTurn(int depth, int level) const override;

private:
    const ValueExpression m_left;
    const ValueExpression m_right;
    const bool m_negated;
    Grantlee::NodeList m_whenTrue;
    Grantlee::NodeList m_whenFalse;
};
