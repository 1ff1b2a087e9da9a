#pragma once

#include <grantlee/filterexpression.h>
#include <grantlee/node.h>

// {% range stop %}, {% range stop as name %}, {% range start stop as name %}
// or {% range start stop step as name %}, up to {% endrange %}: the body once
// for each number from start (0 when only the stop is given) by step (1
// when none is given) while below the stop, the number under the name.
// Counts as the range guard of the render says, in 64 bits; without a guard
// on the engine it runs no turn and fails the template.
class RangeTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

class RangeNode : public Grantlee::Node
{
public:
    RangeNode(QString name, const Grantlee::FilterExpression &start,
              const Grantlee::FilterExpression &stop, const Grantlee::FilterExpression &step,
              QObject *parent);

    void setBody(const Grantlee::NodeList &body) { m_body = body; }
    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;

private:
    const QString m_name;
    const Grantlee::FilterExpression m_start;
    const Grantlee::FilterExpression m_stop;
    // Invalid when the tag gives none.
    const Grantlee::FilterExpression m_step;
    Grantlee::NodeList m_body;
};
