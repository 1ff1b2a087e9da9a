/*
 * Renders one branch when the watched values, or without values the rendered text itself, differ
 * from what was seen last, and the other branch when they do not. Each render first clears
 * m_lastSeen if the loop record lacks this node's mark, then gathers what is watched, compares it
 * and stores a change. As m_lastSeen lives in the node, turns must render in order.
 */
#include "ifchangedtag.h"

#include "looprecord.h"
#include "valueequality.h"

#include <grantlee/context.h>
#include <grantlee/outputstream.h>
#include <grantlee/parser.h>

#include <QTextStream>

Grantlee::Node *IfChangedTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    // Split at spaces, not as a tag's words: a quoted text with a space fails
    // as the engine's tag fails it.
    QStringList words = tagContent.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    words.removeFirst();
    std::vector<ValueExpression> watched;
    for (const QString &word : qAsConst(words))
        watched.emplace_back(Grantlee::FilterExpression(word, parser), word);
    auto *node = new IfChangedNode(std::move(watched), parser);
    const QString endTag = QStringLiteral("endifchanged");
    const Grantlee::NodeList whenChanged = parser->parse(node, {QStringLiteral("else"), endTag});
    Grantlee::NodeList otherwise;
    // The token taken is the tag that stopped the parse: after else a second parse runs up to
    // endifchanged, otherwise endifchanged is already consumed here.
    if (parser->takeNextToken().content == QLatin1String("else")) {
        otherwise = parser->parse(node, endTag);
        parser->removeNextToken();
    }
    node->setBranches(whenChanged, otherwise);
    return node;
}

IfChangedNode::IfChangedNode(std::vector<ValueExpression> watched, QObject *parent)
    : Node(parent), m_watched(std::move(watched)),
      m_id(QString::number(reinterpret_cast<qint64>(this)))
{
}

void IfChangedNode::setBranches(const Grantlee::NodeList &whenChanged,
                                const Grantlee::NodeList &otherwise)
{
    m_whenChanged = whenChanged;
    m_otherwise = otherwise;
}

void IfChangedNode::startsWithLoop(Grantlee::Context *context) const
{
    const QVariant record = context->lookup(LoopRecord::name());
    if (!record.isValid())
        return;
    QVariantHash marked = record.value<QVariantHash>();
    // The loop overwrites only the counters of its record each turn, so the mark outlasts the
    // turns and the reset does not repeat.
    if (marked.contains(m_id))
        return;
    m_lastSeen = QVariant();
    marked.insert(m_id, true);
    context->insert(LoopRecord::name(), marked);
}

// With nothing seen yet the last list is empty, so a single watched value already counts as a
// change. Without watched values both lists are empty and the text decides, an empty one counting
// as unchanged.
bool IfChangedNode::changed(const QVariantList &values, const QString &text) const
{
    return !ValueEquality::same(values, m_lastSeen.value<QVariantList>())
        || (!text.isEmpty() && text != m_lastSeen.value<QString>());
}

void IfChangedNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    startsWithLoop(context);
    QString text;
    QTextStream textStream(&text);
    const QSharedPointer<Grantlee::OutputStream> watchedStream = stream->clone(&textStream);
    if (m_watched.empty())
        m_whenChanged.render(watchedStream.data(), context);
    QVariantList values;
    for (const ValueExpression &watched : m_watched) {
        QVariant value = watched.resolve(context);
        // Nothing at all, as the engine's tag, for a value that is not there.
        if (!value.isValid())
            return;
        values << std::move(value);
    }
    if (!changed(values, text)) {
        if (!m_otherwise.isEmpty())
            m_otherwise.render(stream, context);
        return;
    }
    // Must be read before m_lastSeen is set just below.
    const bool firstTime = !m_lastSeen.isValid();
    // Watched values leave the text null, as nothing is rendered into it.
    if (!text.isNull())
        m_lastSeen = text;
    else
        m_lastSeen = values;
    context->push();
    context->insert(QStringLiteral("ifchanged"),
                    QVariantHash {{QStringLiteral("firstloop"), firstTime}});
    m_whenChanged.render(stream, context);
    context->pop();
}
