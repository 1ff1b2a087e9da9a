#include "cycletag.h"

#include "shortestnumbertext.h"

#include <grantlee/context.h>
#include <grantlee/exception.h>
#include <grantlee/outputstream.h>
#include <grantlee/parser.h>
#include <grantlee/rendercontext.h>
#include <grantlee/safestring.h>
#include <grantlee/util.h>

#include <QTextStream>

#include <atomic>

namespace {

// The named cycles of the template a parser parses, by name, each a
// CycleNode as a void pointer; the last of a name is the one named.
const char *const namedCyclesProperty = "veltraneNamedCycles";

std::atomic<quint64> cyclesMade {0};

Grantlee::Node *namedCycle(const QString &name, Grantlee::Parser *parser)
{
    const QVariantHash named = parser->property(namedCyclesProperty).toHash();
    if (named.isEmpty())
        throw Grantlee::Exception(
            Grantlee::TagSyntaxError,
            QStringLiteral("No named cycles in template. '%1' is not defined").arg(name));
    if (!named.contains(name))
        throw Grantlee::Exception(Grantlee::TagSyntaxError,
                                  QStringLiteral("Node not found: %1").arg(name));
    return static_cast<CycleNode *>(named.value(name).value<void *>());
}

} // namespace

Grantlee::Node *CycleTag::getNode(const QString &tagContent, Grantlee::Parser *parser) const
{
    QStringList words = smartSplit(tagContent);
    if (words.size() < 2)
        throw Grantlee::Exception(
            Grantlee::TagSyntaxError,
            QStringLiteral("%1 expects at least one argument").arg(words.first()));
    // The old form a,b,c: each part a text, whatever it holds, quotes too.
    if (words.at(1).contains(QLatin1Char(','))) {
        const QStringList parts = words.takeAt(1).split(QLatin1Char(','));
        for (int i = 0; i < parts.size(); ++i)
            words.insert(i + 1, QLatin1Char('"') + parts.at(i) + QLatin1Char('"'));
    }
    if (words.size() == 2)
        return namedCycle(words.at(1), parser);
    // With fewer than two values before it, as and the name are values too.
    const int size = words.size();
    const bool named = size > 4 && words.at(size - 2) == QLatin1String("as");
    std::vector<ValueExpression> values;
    for (const QString &word : words.mid(1, named ? size - 3 : size - 1))
        values.push_back(ValueExpression::parsed(word, parser));
    auto *node = new CycleNode(std::move(values), named ? words.last() : QString(), parser);
    if (named) {
        QVariantHash cycles = parser->property(namedCyclesProperty).toHash();
        cycles.insert(words.last(), QVariant::fromValue(static_cast<void *>(node)));
        parser->setProperty(namedCyclesProperty, cycles);
    }
    return node;
}

CycleNode::CycleNode(std::vector<ValueExpression> values, const QString &name, QObject *parent)
    : Node(parent), m_values(std::move(values)), m_name(name), m_serial(++cyclesMade)
{
}

void CycleNode::render(Grantlee::OutputStream *stream, Grantlee::Context *context) const
{
    QVariant &kept = context->renderContext()->data(this);
    Turn turn = kept.value<Turn>();
    if (turn.first != m_serial)
        turn = Turn(m_serial, 0);
    const int index = turn.second;
    kept = QVariant::fromValue(Turn(m_serial, (index + 1) % int(m_values.size())));

    // The engine resolves the value to a copy of the stream, which its
    // filters escape with, and writes the value's text as it is.
    QString unused;
    QTextStream unusedStream(&unused);
    const QVariant value
        = m_values.at(size_t(index)).resolve(context, stream->clone(&unusedStream).data());
    const QString text = value.userType() == QMetaType::Double
        ? shortestNumberText(value.toDouble())
        : Grantlee::getSafeString(value).get();
    if (!m_name.isEmpty())
        context->insert(m_name, text);
    (*stream) << text;
}
