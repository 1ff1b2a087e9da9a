#pragma once

#include <QString>
#include <Qt>

class QTextDocument;

// Text from outside the program on its way into a rich-text document. Qt's
// text layout recurses once per nested table or frame and overflows the
// stack some thousands of levels down, before any limit of its own; the
// check here reads the markup once, with a tag scanner that costs no more
// than the text is long, before Qt parses it.
class OutsideMarkup
{
public:
    // Deeper than any page a person writes; far below where Qt's layout
    // runs out of stack.
    static constexpr int maximumDepth = 100;
    // Characters; a longer text is laid out slowly whatever its nesting.
    static constexpr int maximumLength = 1024 * 1024;

    // False when the markup nests elements deeper than maximumDepth or the
    // text is longer than maximumLength. Elements that close themselves
    // (br, img, "<x/>") and paragraphs, list items and table cells that the
    // next of their kind closes do not nest.
    static bool isWithinBounds(const QString &text);

    // Sets the text as the document's content in the format (Qt::AutoText:
    // rich when Qt would read it as rich text). A text past the bounds is
    // never parsed: the notice takes its place, as plain text. True when the
    // text was shown.
    static bool show(QTextDocument *document, const QString &text, Qt::TextFormat format,
                     const QString &notice);
};
