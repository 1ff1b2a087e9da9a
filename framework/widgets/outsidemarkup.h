#pragma once

#include <QString>
#include <QtGlobal>

class QTextDocument;

// Text from outside the program on its way into a rich-text document. The
// bounds are measured on what Qt builds from the markup, however its tags
// are spelled: Qt parses it into a document of the check's own that is
// never laid out, and only a structure within the bounds reaches the
// document that is shown. Qt's layout recurses once per nested table or
// frame and lays out every cell of a table twice to find its columns'
// widths, so both its stack and its time grow with the nesting.
class OutsideMarkup
{
public:
    // Tables and other frames nested in each other; deeper than any page a
    // person writes, and laid out in a fraction of a second.
    static constexpr int maximumDepth = 12;
    // Characters; a longer text is laid out slowly whatever its nesting.
    static constexpr int maximumLength = 1024 * 1024;
    // "<" characters. Qt builds no element without one, and parsing takes
    // time that grows with the square of the elements' nesting, before
    // anything built can be measured.
    static constexpr int maximumTagOpenings = 4096;
    // Characters laid out, each counted once for every pass the layout
    // makes over it, with a fixed share for every paragraph and table cell.
    static constexpr qint64 maximumLayoutWork = qint64(1) << 21;

    // False when the markup is longer than maximumLength or holds more than
    // maximumTagOpenings "<", or when the document Qt builds from it nests
    // frames deeper than maximumDepth or would take more than
    // maximumLayoutWork to lay out. Loads no resource.
    static bool isWithinBounds(const QString &text);

    // Sets the text as the document's content in the format (Qt::AutoText:
    // rich when Qt would read it as rich text). A text past the bounds is
    // never set: the notice takes its place, as plain text. Rich text is
    // measured with the document's default style sheet and resources. True
    // when the text was shown.
    static bool show(QTextDocument *document, const QString &text, Qt::TextFormat format,
                     const QString &notice);
};
