#pragma once

#include <grantlee/filterexpression.h>

#include <QStringList>

namespace Grantlee {
class Context;
class OutputStream;
class Parser;
}

// An expression of a template, resolved to what the engine resolves it to.
// A plain path of names (no filters, literal or translation) is read here:
// the engine's own resolving also converts the value to text for a stream
// it throws away, and reads each map through the type system's generic
// containers.
class ValueExpression
{
public:
    ValueExpression() = default;
    // The expression and the text it was made of; whether the length it may
    // filter with is the engine's (OwnLengthFilter).
    ValueExpression(const Grantlee::FilterExpression &expression, const QString &text,
                    bool engineLength = false);
    // The expression of the text, as the parser reads it.
    static ValueExpression parsed(const QString &text, Grantlee::Parser *parser);

    QVariant resolve(Grantlee::Context *context) const;
    // The same, its filters escaping through the stream, which the engine's
    // resolving to a stream also writes the value's text to.
    QVariant resolve(Grantlee::Context *context, Grantlee::OutputStream *filterStream) const;
    bool isValid() const { return m_expression.isValid(); }
    // A literal, a plain path that names the loop record only as
    // forloop.<counter>, which LoopFrames can answer, or a filtered one that
    // names no loop record and whose filters take only texts or numbers
    // written out.
    bool readsLoopNamesAside() const;
    // Every path it reads, its filters' arguments' too, stays within a turn
    // read at depth (TurnLocal).
    bool keepsToTurn(int depth) const;

private:
    // A filtered expression, its first name bound from the loop frames
    // where they hold it.
    QVariant resolveFiltered(const Grantlee::FilterExpression &expression,
                             Grantlee::Context *context,
                             Grantlee::OutputStream *filterStream) const;
    // The value of the path's other names from the first's.
    QVariant follow(const QVariant &first) const;
    // The engine's length of an outline a fixture holds, counted where the
    // fixture carries it (CompactFixture); -1 for any other value.
    int outlineLength(Grantlee::Context *context) const;

    Grantlee::FilterExpression m_expression;
    // The names of a plain path, empty for any other expression.
    QStringList m_path;
    // For forloop.<counter>, the counter (LoopRecord::Counter), else -1.
    int m_loopCounter = -1;
    // A text or number written out, which reads no name.
    bool m_literal = false;
    bool m_filtered = false;
    // The text of a filtered expression.
    QString m_text;
    // Whether the filters' arguments read no loop record: the engine shows
    // them to no one, so the text tells.
    bool m_argumentsReadNoRecord = true;
    // A filtered expression read with the names of loops held aside, and
    // the name it reads first (none for a literal).
    bool m_filteredReadsAside = false;
    QString m_filteredAsideName;
    // The names the filtered value's path reads, that one included.
    int m_filteredLookups = 0;
    // The path of a value filtered by the engine's length alone, else empty.
    QStringList m_lengthPath;
};
