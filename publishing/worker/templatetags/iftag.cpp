/*
 * Parses an if with its elif and else parts into one node that holds condition and body pairs in
 * the tag's order, and renders the body of the first pair whose condition is true. A null
 * condition stands for the else: it matches whatever the context holds, so it has to be added
 * last. Where no pair matches, nothing is rendered.
 */
#include "iftag.h"

#include "ifconditionparser.h"
#include "valuetag.h"

#include <grantlee/parser.h>

Grantlee::Node *IfTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    const QStringList branchEnds {QStringLiteral("elif"), QStringLiteral("else"),
                                  QStringLiteral("endif")};
    auto *node = new IfNode(parser);
    ValueTag::takeOverValues(parser);
    QString branchTag = tagContent;
    do {
        // branchTag holds the whole tag, its name first, so an if and an elif are read alike. The
        // condition is parsed in a statement of its own, so that its errors come before those of
        // the body.
        auto condition = IfConditionParser(smartSplit(branchTag), parser).parse();
        node->addBranch(std::move(condition), parser->parse(node, branchEnds));
        branchTag = parser->takeNextToken().content;
    } while (branchTag.startsWith(QLatin1String("elif")));
    // As in the engine, an else with more words ends the if as endif does.
    if (branchTag == QLatin1String("else")) {
        node->addBranch(nullptr, parser->parse(node, QStringLiteral("endif")));
        parser->removeNextToken();
    }
    return node;
}

IfNode::IfNode(QObject *parent) : Node(parent)
{
}

void IfNode::addBranch(std::unique_ptr<const IfCondition> condition, const Grantlee::NodeList &body)
{
    m_branches.push_back({std::move(condition), body});
}

bool IfNode::readsLoopNamesAside() const
{
    // Which branch renders is known only at render time, so a single one that fails the question
    // decides for the whole node; an else is asked about its body alone.
    for (const Branch &branch : m_branches) {
        if ((branch.condition && !branch.condition->readsLoopNamesAside())
            || !AsideReader::all(branch.body))
            return false;
    }
    return true;
}

bool IfNode::keepsToTurn(int depth, int level) const
{
    for (const Branch &branch : m_branches) {
        if ((branch.condition && !branch.condition->keepsToTurn(depth))
            || !TurnLocal::all(branch.body, depth, level + 1))
            return false;
    }
    return true;
}

void IfNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    for (const Branch &branch : m_branches) {
        if (!branch.condition || branch.condition->isTrue(context)) {
            branch.body.render(stream, context);
            return;
        }
    }
}
