#pragma once

#include "asidereader.h"
#include "ifcondition.h"
#include "turnlocal.h"

#include <grantlee/node.h>

#include <vector>

// {% if condition %} ... {% elif condition %} ... {% else %} ... {% endif %}:
// renders what the engine's own if renders, errors alike, but resolves the
// operands that are plain paths of names (forloop.last, body.bullet)
// directly, see ValueExpression.
class IfTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

class IfNode : public Grantlee::Node, public AsideReader, public TurnLocal
{
public:
    explicit IfNode(QObject *parent);

    // The branches in the tag's order; the else has no condition.
    void addBranch(std::unique_ptr<const IfCondition> condition, const Grantlee::NodeList &body);
    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;
    bool readsLoopNamesAside() const override;
    bool keepsToTurn(int depth, int level) const override;

private:
    struct Branch
    {
        std::unique_ptr<const IfCondition> condition;
        Grantlee::NodeList body;
    };

    std::vector<Branch> m_branches;
};
