#include "outsidemarkup.h"

#include <QTextDocument>
#include <QTextFrame>
#include <QTextTable>
#include <QUrl>
#include <QVariant>

#include <vector>

namespace {

// A paragraph or table cell costs the layout about as much as this many
// characters, however short its text.
constexpr qint64 blockWork = 64;
// A column of a table's row, filled or not, costs as much as this many.
constexpr qint64 columnWork = 8;

// Qt makes a document's layout only when one is asked for, and nothing asks
// this document: the markup is parsed, never laid out.
class UnlaidDocument : public QTextDocument
{
public:
    // Parses as the shown document would, with its default style sheet and
    // the resources it would load; without one, loads nothing.
    explicit UnlaidDocument(const QTextDocument *shown) : m_shown(shown)
    {
        if (!shown)
            return;
        setDefaultStyleSheet(shown->defaultStyleSheet());
        setBaseUrl(shown->baseUrl());
    }

protected:
    QVariant loadResource(int type, const QUrl &name) override
    {
        return m_shown ? m_shown->resource(type, name) : QVariant();
    }

private:
    const QTextDocument *m_shown;
};

// Walks the frames with a stack of its own rather than recursion, since the
// nesting is not yet known, and stops at the first bound passed. The layout
// passes over a table's content twice each time it lays the table out, so
// the passes double with every table around.
// Floating pictures are frames inside paragraphs: only childFrames() tells
// of them, not the frame's iterator, which gives the paragraphs.
bool builtWithinBounds(const QTextDocument &document)
{
    struct Level
    {
        const QTextFrame *frame;
        int depth;
        qint64 passes;
    };
    std::vector<Level> levels {{document.rootFrame(), 0, 1}};
    qint64 work = 0;
    while (!levels.empty()) {
        const Level level = levels.back();
        levels.pop_back();
        if (level.depth > OutsideMarkup::maximumDepth)
            return false;
        qint64 passes = level.passes;
        // The columns are laid out even where spanning cells leave them
        // empty.
        if (const auto *table = qobject_cast<const QTextTable *>(level.frame)) {
            passes *= 2;
            work += passes * table->rows() * table->columns() * columnWork;
        }
        for (auto at = level.frame->begin(); !at.atEnd(); ++at) {
            if (!at.currentFrame())
                work += passes * (at.currentBlock().length() + blockWork);
        }
        if (work > OutsideMarkup::maximumLayoutWork)
            return false;
        const QList<QTextFrame *> children = level.frame->childFrames();
        for (const QTextFrame *child : children)
            levels.push_back({child, level.depth + 1, passes});
    }
    return true;
}

bool parsesWithinBounds(const QString &text, const QTextDocument *shown)
{
    if (text.size() > OutsideMarkup::maximumLength
        || text.count(QLatin1Char('<')) > OutsideMarkup::maximumTagOpenings)
        return false;
    UnlaidDocument built(shown);
    built.setHtml(text);
    return builtWithinBounds(built);
}

} // namespace

bool OutsideMarkup::isWithinBounds(const QString &text)
{
    return parsesWithinBounds(text, nullptr);
}

bool OutsideMarkup::show(QTextDocument *document, const QString &text, Qt::TextFormat format,
                         const QString &notice)
{
    const bool rich
        = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    // Plain text does not nest; its length alone counts.
    const bool fits = rich ? parsesWithinBounds(text, document) : text.size() <= maximumLength;
    if (!fits)
        document->setPlainText(notice);
    else if (rich)
        document->setHtml(text);
    else
        document->setPlainText(text);
    return fits;
}
