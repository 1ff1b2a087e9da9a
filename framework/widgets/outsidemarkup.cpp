#include "outsidemarkup.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextDocument>
#include <QVector>

namespace {

// Elements that never hold content, so never nest.
const QSet<QString> &voidElements()
{
    static const QSet<QString> names {"area",  "base", "br",   "col",   "embed",  "hr",    "img",
                                      "input", "link", "meta", "param", "source", "track", "wbr"};
    return names;
}

// A start tag of such an element closes an open one of the same kind
// (the first list) unless an element of the second list lies between
// them: "<li>a<li>b" holds two items side by side, not one in the other.
struct ImpliedEnd
{
    QStringList closes;
    QStringList within;
};

const ImpliedEnd *impliedEnd(const QString &name)
{
    static const QHash<QString, ImpliedEnd> ends {
        {"p", {{"p"}, {"div", "td", "th", "li", "dd", "blockquote", "table"}}},
        {"li", {{"li"}, {"ul", "ol"}}},
        {"dt", {{"dt", "dd"}, {"dl"}}},
        {"dd", {{"dt", "dd"}, {"dl"}}},
        {"tr", {{"tr", "td", "th"}, {"table", "thead", "tbody", "tfoot"}}},
        {"td", {{"td", "th"}, {"tr", "table"}}},
        {"th", {{"td", "th"}, {"tr", "table"}}},
        {"option", {{"option"}, {"select"}}},
    };
    const auto found = ends.constFind(name);
    return found == ends.constEnd() ? nullptr : &*found;
}

bool isNameCharacter(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('-') || c == QLatin1Char(':');
}

// The open elements, innermost last; their number is the depth.
class OpenElements
{
public:
    int depth() const { return m_names.size(); }

    void open(const QString &name)
    {
        if (const ImpliedEnd *end = impliedEnd(name)) {
            // The outermost one closes what it encloses as well.
            int closed = -1;
            for (int i = m_names.size() - 1; i >= 0 && !end->within.contains(m_names.at(i)); --i) {
                if (end->closes.contains(m_names.at(i)))
                    closed = i;
            }
            if (closed >= 0)
                m_names.resize(closed);
        }
        m_names.append(name);
    }

    // An end tag without its start tag closes nothing.
    void close(const QString &name)
    {
        const int index = m_names.lastIndexOf(name);
        if (index >= 0)
            m_names.resize(index);
    }

private:
    QVector<QString> m_names;
};

// Reads the tags of a text once, from the first character to the last.
class TagScanner
{
public:
    explicit TagScanner(const QString &text) : m_text(text) { }

    // False as soon as the elements nest deeper than the limit.
    bool staysWithin(int maximumDepth)
    {
        while ((m_at = m_text.indexOf(QLatin1Char('<'), m_at)) >= 0) {
            ++m_at;
            if (skipped(QStringLiteral("!--"), QStringLiteral("-->")))
                continue;
            const QChar first = at(m_at);
            if (first == QLatin1Char('!') || first == QLatin1Char('?')) {
                skipTo(QStringLiteral(">"));
                continue;
            }
            const bool end = first == QLatin1Char('/');
            if (end)
                ++m_at;
            const QString name = readName();
            if (name.isEmpty())
                continue;
            const bool selfClosed = skipTag();
            if (end)
                m_elements.close(name);
            else if (!selfClosed && !voidElements().contains(name))
                m_elements.open(name);
            if (m_elements.depth() > maximumDepth)
                return false;
        }
        return true;
    }

private:
    QChar at(int index) const { return index < m_text.size() ? m_text.at(index) : QChar(); }

    // Skips from the opening to past the closing when the text goes on
    // with the opening here.
    bool skipped(const QString &opening, const QString &closing)
    {
        if (!QStringView(m_text).mid(m_at).startsWith(opening))
            return false;
        m_at += opening.size();
        skipTo(closing);
        return true;
    }

    void skipTo(const QString &closing)
    {
        const int found = m_text.indexOf(closing, m_at);
        m_at = found < 0 ? m_text.size() : found + closing.size();
    }

    QString readName()
    {
        const int start = m_at;
        while (isNameCharacter(at(m_at)))
            ++m_at;
        return m_text.mid(start, m_at - start).toLower();
    }

    // Moves past the tag's ">", over quoted attribute values that may hold
    // one; true when the tag ends with "/>".
    bool skipTag()
    {
        QChar quote;
        QChar previous;
        for (; m_at < m_text.size(); ++m_at) {
            const QChar c = m_text.at(m_at);
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
            } else if (c == QLatin1Char('>')) {
                ++m_at;
                return previous == QLatin1Char('/');
            }
            previous = c;
        }
        return false;
    }

    const QString &m_text;
    int m_at = 0;
    OpenElements m_elements;
};

} // namespace

bool OutsideMarkup::isWithinBounds(const QString &text)
{
    return text.size() <= maximumLength && TagScanner(text).staysWithin(maximumDepth);
}

bool OutsideMarkup::show(QTextDocument *document, const QString &text, Qt::TextFormat format,
                         const QString &notice)
{
    const bool rich
        = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    // Plain text does not nest; its length alone counts.
    const bool fits = rich ? isWithinBounds(text) : text.size() <= maximumLength;
    if (!fits)
        document->setPlainText(notice);
    else if (rich)
        document->setHtml(text);
    else
        document->setPlainText(text);
    return fits;
}
