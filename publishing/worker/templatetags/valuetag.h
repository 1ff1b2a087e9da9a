#pragma once

#include "asidereader.h"
#include "turnlocal.h"
#include "valueexpression.h"

#include <grantlee/node.h>

// {{ expression }} printed as the engine prints it, but resolved once (see
// ValueExpression). The parser makes its own node for such a token, so the
// loops hand the tokens left in the template to this tag first, under a
// name no template can write.
class ValueTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;

    static QString name();
    // Makes each value token the parser has left one of this tag; once for
    // each parser, so that loops do not go over the tokens again.
    static void takeOverValues(Grantlee::Parser *parser);
};

class ValueNode : public Grantlee::Node, public AsideReader, public TurnLocal
{
public:
    ValueNode(const ValueExpression &expression, QObject *parent);

    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;
    bool readsLoopNamesAside() const override { return m_expression.readsLoopNamesAside(); }
    bool keepsToTurn(int depth, int) const override { return m_expression.keepsToTurn(depth); }

private:
    const ValueExpression m_expression;
};
