#pragma once

#include <grantlee/filter.h>

#include <memory>

namespace Grantlee {
class Parser;
}

// The engine's length filter under the program's library, so that a value
// expression knows the length it reads is the engine's: the length of a
// fixture's outline is then its count of points or pieces, read without
// making the outline (ValueExpression). Every value goes to the engine's
// filter unchanged. Easy to get wrong: a library an exporter loads may
// register a length of its own, which its templates then read instead.
class OwnLengthFilter final : public Grantlee::Filter
{
public:
    explicit OwnLengthFilter(Grantlee::Filter *engineFilter) : m_engineFilter(engineFilter) { }

    static QString name() { return QStringLiteral("length"); }
    // Whether the parser's length is this one.
    static bool isBoundIn(const Grantlee::Parser *parser);

    QVariant doFilter(const QVariant &input, const QVariant &argument,
                      bool autoescape) const override
    {
        return m_engineFilter->doFilter(input, argument, autoescape);
    }
    bool isSafe() const override { return m_engineFilter->isSafe(); }

private:
    const std::unique_ptr<Grantlee::Filter> m_engineFilter;
};
