/*
 * Builds a QTextDocument from text of unknown origin without handing its markup to Qt. One step
 * turns the input into a WrittenText of blocks and runs, within the given limits; the other
 * replaces a document's content with those blocks through a cursor. Each block and each run gets
 * its own freshly made format, so how the text looks is decided here and by the flags on the run.
 * Text that was cut ends with an extra notice block, written the same way.
 */
#include "outsidemarkup.h"

#include "outsidetext.h"
#include "theme.h"

#include <QColor>
#include <QFont>
#include <QFontDatabase>
#include <QTextCursor>
#include <QTextDocument>

namespace {

// Space around headings and below paragraphs, in pixels.
constexpr qreal headingTopMargin = 10;
constexpr qreal blockBottomMargin = 4;
// Qt's relative font sizes run from -2 to 3, a first-level heading the
// largest.
constexpr int largestHeadingAdjustment = 3;

QTextBlockFormat blockFormat(const WrittenBlock &block)
{
    QTextBlockFormat format;
    format.setIndent(block.indent);
    switch (block.kind) {
    case WrittenBlock::Heading:
        format.setHeadingLevel(block.headingLevel);
        format.setTopMargin(headingTopMargin);
        format.setBottomMargin(blockBottomMargin);
        break;
    case WrittenBlock::Paragraph:
        format.setBottomMargin(blockBottomMargin);
        break;
    // These follow one another without a gap. A list item is only an indented block, not part of a
    // QTextList.
    case WrittenBlock::ListItem:
    case WrittenBlock::Preformatted:
        break;
    }
    return format;
}

QTextCharFormat runFormat(const WrittenBlock &block, const WrittenRun &run)
{
    QTextCharFormat format;
    if (run.bold || block.kind == WrittenBlock::Heading)
        format.setFontWeight(QFont::Bold);
    // Level 1 gives 3 + 1 - 1 = 3 and level 6 gives 3 + 1 - 6 = -2, so six heading levels fill
    // Qt's range exactly.
    if (block.kind == WrittenBlock::Heading)
        format.setProperty(QTextFormat::FontSizeAdjustment,
                           largestHeadingAdjustment + 1 - block.headingLevel);
    if (run.italic)
        format.setFontItalic(true);
    if (run.code) {
        format.setFontFixedPitch(true);
        // The fixed pitch flag is only a hint to font matching, so the family is named as well.
        format.setFontFamily(QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    }
    if (!run.link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(run.link);
        format.setFontUnderline(true);
        format.setForeground(QColor(linkColor()));
    }
    return format;
}

void writeBlock(QTextCursor &cursor, const WrittenBlock &block, bool first)
{
    // An empty document already has one block. The first block formats that one in place, since
    // inserting would leave an empty line on top.
    if (first)
        cursor.setBlockFormat(blockFormat(block));
    else
        cursor.insertBlock(blockFormat(block), QTextCharFormat());
    for (const WrittenRun &run : block.runs)
        cursor.insertText(run.text, runFormat(block, run));
}

} // namespace

WrittenText OutsideMarkup::read(const QString &text, Qt::TextFormat format,
                                const MarkupReader::Limits &limits)
{
    const bool rich
        = format == Qt::RichText || (format == Qt::AutoText && Qt::mightBeRichText(text));
    return rich ? MarkupReader::readMarkup(text, limits) : MarkupReader::readPlain(text, limits);
}

void OutsideMarkup::write(QTextDocument *document, const WrittenText &text,
                          const QString &shortenedNotice, const QString &wholeTextLink)
{
    const bool undoable = document->isUndoRedoEnabled();
    // Turning undo off drops the old steps and records none for the new content; the caller's
    // setting returns at the end.
    document->setUndoRedoEnabled(false);
    document->clear();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    bool first = true;
    for (const WrittenBlock &block : text.blocks) {
        writeBlock(cursor, block, first);
        first = false;
    }
    if (text.shortened) {
        WrittenBlock notice;
        WrittenRun saying;
        saying.italic = true;
        saying.text = shortenedNotice;
        notice.runs.push_back(saying);
        if (!wholeTextLink.isEmpty()) {
            // The address comes from outside too: shown within its cap, and
            // a link only when it is whole.
            bool cut = false;
            const QString shownLink = OutsideText::shown(wholeTextLink, OutsideText::address, &cut);
            // The space is a run of its own without a link, so the underline starts at the
            // address.
            notice.runs.push_back({QStringLiteral(" "), false, false, false, QString()});
            notice.runs.push_back(
                {shownLink, false, false, false, cut ? QString() : wholeTextLink});
        }
        // If no block was written, first is still true and the notice takes the document's initial
        // block.
        writeBlock(cursor, notice, first);
    }
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undoable);
}
