#pragma once

#include "valueexpression.h"

#include <grantlee/exception.h>
#include <grantlee/filterexpression.h>
#include <grantlee/node.h>

#include <optional>
#include <vector>

// {% for name in list %} ... {% empty %} ... {% endfor %}, and its forms
// with several names and with reversed: renders what the engine's own for
// renders, quirks and errors alike, but updates the loop record (forloop)
// in place each turn where the engine copies it whole.
class ForTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

// One of several names a loop unpacks each item into. From an item that is
// no list the engine reads the name as an attribute of the item ("var.name")
// through an expression it builds anew each turn, without a parser; here it
// is built once with the tag, its failure kept for the turn that needs it.
class ItemAttribute
{
public:
    ItemAttribute(const QString &name, Grantlee::Parser *parser);

    // The attribute of the item under "var"; throws what building the
    // expression threw.
    QVariant resolve(Grantlee::Context *context) const;

private:
    Grantlee::FilterExpression m_expression;
    std::optional<Grantlee::Exception> m_failure;
};

class ForLoopNode : public Grantlee::Node
{
public:
    ForLoopNode(const QStringList &names, const Grantlee::FilterExpression &list, bool reversed,
                Grantlee::Parser *parser);

    void setBody(const Grantlee::NodeList &body) { m_body = body; }
    void setEmptyBody(const Grantlee::NodeList &emptyBody) { m_emptyBody = emptyBody; }
    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;

private:
    void renderEmpty(Grantlee::OutputStream *stream, Grantlee::Context *context) const;
    void bindNames(Grantlee::Context *context, const QVariant &item) const;

    const QStringList m_names;
    const std::vector<ItemAttribute> m_attributes;
    const ValueExpression m_list;
    const bool m_reversed;
    Grantlee::NodeList m_body;
    Grantlee::NodeList m_emptyBody;
};
