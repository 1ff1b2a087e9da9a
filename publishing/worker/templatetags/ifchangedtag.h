#pragma once

#include "valueexpression.h"

#include <grantlee/node.h>

#include <QVariant>

#include <vector>

// {% ifchanged a b %} ... {% else %} ... {% endifchanged %}, and its form
// without values, which watches its own text: renders what the engine's own
// renders, errors alike, but compares a value that stands for a map (a body,
// a point) as that map (ValueEquality), never as Qt's fuzzy point. What it
// saw last is its own across the turns, so a loop that holds it renders its
// turns one after the other: it is no TurnLocal.
class IfChangedTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

class IfChangedNode : public Grantlee::Node
{
public:
    IfChangedNode(std::vector<ValueExpression> watched, QObject *parent);

    void setBranches(const Grantlee::NodeList &whenChanged, const Grantlee::NodeList &otherwise);
    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;

private:
    // Marks the enclosing loop's record on its first turn here, forgetting
    // what was seen in an earlier loop.
    void startsWithLoop(Grantlee::Context *context) const;
    bool changed(const QVariantList &values, const QString &text) const;

    const std::vector<ValueExpression> m_watched;
    // The key this node leaves in the loop record.
    const QString m_id;
    Grantlee::NodeList m_whenChanged;
    Grantlee::NodeList m_otherwise;
    // The values or the text seen last.
    mutable QVariant m_lastSeen;
};
