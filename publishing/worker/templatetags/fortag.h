#pragma once

#include "asidereader.h"
#include "turnlocal.h"
#include "valueexpression.h"

#include <grantlee/exception.h>
#include <grantlee/filterexpression.h>
#include <grantlee/node.h>

#include <optional>
#include <vector>

class LoopThreads;

// {% for name in list %} ... {% empty %} ... {% endfor %}, and its forms
// with several names and with reversed: renders what the engine's own for
// renders, quirks and errors alike, but updates the loop record (forloop)
// in place each turn where the engine copies it whole, and renders the
// turns of a loop whose body keeps to its turn apart on the render's
// threads where the render hands it some (TurnRuns).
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

// A loop of one name over a plain path whose body reads the names of loops
// only through LoopFrames binds its names there, not in the context; the
// loop record it would have put into the enclosing scope goes there all the
// same, unless that scope is itself a loop's held aside, where nothing can
// read it.
class ForLoopNode : public Grantlee::Node, public AsideReader, public TurnLocal
{
public:
    ForLoopNode(const QStringList &names, const ValueExpression &list, bool reversed,
                Grantlee::Parser *parser);

    void setBody(const Grantlee::NodeList &body);
    void setEmptyBody(const Grantlee::NodeList &emptyBody);
    void render(Grantlee::OutputStream *stream, Grantlee::Context *context) const override;
    bool readsLoopNamesAside() const override { return m_bindsAside; }
    bool keepsToTurn(int depth, int level) const override;

private:
    // The one way the loop renders turns, on whichever thread: each item
    // forEachItem hands the turn it is given is bound, in frames held aside
    // or in the context, and the body rendered.
    template <typename ForEachItem>
    void renderTurns(Grantlee::OutputStream *stream, Grantlee::Context *context, int size,
                     ForEachItem forEachItem) const;
    // The render's threads where the turns over the list may render apart
    // (TurnRuns), with the turns of each run; null where they render here.
    // framed: within an enclosing loop's frames.
    LoopThreads *threadsApart(bool framed, const QVariant &list, int size,
                              int *turnsPerRun) const;
    void renderApart(LoopThreads &threads, int turnsPerRun, const QVariant &list,
                     Grantlee::OutputStream *stream, Grantlee::Context *context) const;
    // The list to loop over, or nothing where the empty branch renders.
    QVariant turns(Grantlee::Context *context) const;
    template <typename Turn>
    void forEachTurn(const QVariant &list, Turn turn) const;
    void bindNames(Grantlee::Context *context, const QVariant &item) const;
    bool bindsAside() const;

    const QStringList m_names;
    const std::vector<ItemAttribute> m_attributes;
    const ValueExpression m_list;
    const bool m_reversed;
    Grantlee::NodeList m_body;
    Grantlee::NodeList m_emptyBody;
    bool m_bindsAside = false;
    // Whether the body keeps to its turn (TurnLocal), the loop's turns so
    // free to render apart.
    bool m_turnsApart = false;
};
