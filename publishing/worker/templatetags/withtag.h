#pragma once

#include "asidereader.h"
#include "turnlocal.h"
#include "valueexpression.h"

#include <grantlee/node.h>

// {% with value as name %} ... {% endwith %}: renders what the engine's own
// with renders, errors alike (it knows no form but this one), and binds the
// value as the program's loops bind their items: a stand-in as the map it
// stands for. Within loops that hold their names aside (LoopFrames) it
// holds the name there too; bound in the context instead, a loop's item of
// the same name held aside would hide it from the tags inside.
class WithTag : public Grantlee::AbstractNodeFactory
{
public:
    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;
};

class WithNode : public Grantlee::Node, public AsideReader, public TurnLocal
{
public:
    WithNode(const ValueExpression &value, const QString &name, QObject *parent);

    void setBody(const Grantlee::NodeList &body);
    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;
    bool readsLoopNamesAside() const override { return m_bindsAside; }
    bool keepsToTurn(int depth, int level) const override;

private:
    const ValueExpression m_value;
    const QString m_name;
    Grantlee::NodeList m_body;
    bool m_bindsAside = false;
};
