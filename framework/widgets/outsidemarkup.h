#pragma once

#include "markupreader.h"
#include "writtentext.h"

#include <QString>

class QTextDocument;

// Text from outside the program on its way into a rich-text document. Qt
// never parses it: MarkupReader writes it anew, and the document is built
// from that by a cursor, so no spelling, size or style of the sender
// reaches the layout. The limits are those whose layout was measured
// (bench/bench_outsidemarkup.cpp); past them the text is shortened and says
// so.
class OutsideMarkup
{
public:
    // Release notes: read on a worker thread, shown in a scrolling browser.
    static constexpr MarkupReader::Limits notesLimits {1024 * 1024, 256 * 1024, 10000, 10000};
    // A label's few lines, read on the GUI thread.
    static constexpr MarkupReader::Limits labelLimits {64 * 1024, 16 * 1024, 500, 1000};

    // Reads the text as markup in Qt::RichText, as plain text in
    // Qt::PlainText, and in Qt::AutoText as markup when Qt would take it for
    // rich text.
    static WrittenText read(const QString &text, Qt::TextFormat format,
                            const MarkupReader::Limits &limits);

    // Replaces the document's content by the written text. Shortened text
    // ends with a paragraph holding the notice and, unless it is empty, the
    // link to the whole text, which must be a web address; it is shown within
    // OutsideText::address, and is a link only when shown whole.
    static void write(QTextDocument *document, const WrittenText &text,
                      const QString &shortenedNotice, const QString &wholeTextLink);
};
