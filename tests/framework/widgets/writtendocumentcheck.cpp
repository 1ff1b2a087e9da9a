/*
 * Searches a finished text document for the first thing it must not hold and describes it in a
 * short text, or returns an empty one. The document's own bounds are tested first, then the blocks
 * in order, and within a block its format, its text and finally its fragments. A text found at a
 * lower level is passed up unchanged and ends the search. Formats are held against lists of
 * permitted properties, so a property newly set by the writer is a fault until it is added here.
 */
#include "writtendocumentcheck.h"

#include "hostiletexts.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QUrl>

#include <algorithm>
#include <limits>

namespace {

// Room for the notice and the link after shortened text.
constexpr int noticeRoom = 100;

// The map is sorted by key, so with several unexpected properties the one with the lowest key is
// named, in hexadecimal.
QString unexpectedProperty(const QTextFormat &format, std::initializer_list<int> allowed)
{
    const QMap<int, QVariant> properties = format.properties();
    for (auto at = properties.cbegin(); at != properties.cend(); ++at) {
        if (std::find(allowed.begin(), allowed.end(), at.key()) == allowed.end())
            return QStringLiteral("format property 0x%1").arg(at.key(), 0, 16);
    }
    return QString();
}

QString fragmentFault(const QTextFragment &fragment)
{
    const QTextCharFormat format = fragment.charFormat();
    if (format.isImageFormat())
        return QStringLiteral("a picture");
    const QString property = unexpectedProperty(
        format,
        {QTextFormat::FontWeight, QTextFormat::FontItalic, QTextFormat::FontFixedPitch,
         QTextFormat::FontFamily, QTextFormat::FontSizeAdjustment, QTextFormat::IsAnchor,
         QTextFormat::AnchorHref, QTextFormat::TextUnderlineStyle, QTextFormat::ForegroundBrush});
    if (!property.isEmpty())
        return property;
    // A relative link has an empty scheme and so counts as a fault. QUrl lowercases the scheme, so
    // "HTTP:" passes as "http".
    const QString scheme = QUrl(format.anchorHref()).scheme();
    if (format.isAnchor() && scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        return QStringLiteral("a link to ") + format.anchorHref();
    return QString();
}

QString blockFault(const QTextBlock &block)
{
    if (block.textList())
        return QStringLiteral("a list object");
    // With list objects ruled out above, the indent is what shows a list's depth. An indent equal
    // to maximumListDepth still passes.
    const QTextBlockFormat format = block.blockFormat();
    if (format.indent() > MarkupReader::maximumListDepth)
        return QStringLiteral("an indent of %1").arg(format.indent());
    const QString property
        = unexpectedProperty(format,
                             {QTextFormat::BlockIndent, QTextFormat::HeadingLevel,
                              QTextFormat::BlockTopMargin, QTextFormat::BlockBottomMargin});
    if (!property.isEmpty())
        return property;
    int unbroken = 0;
    for (const uint c : block.text().toUcs4()) {
        // A character is counted once, whatever its marks, the joining and
        // invisible characters on it or its code units.
        if (c == 0x200B || QChar::isSpace(c)) {
            // Tested before the marks below, so a zero-width space ends the run although it is
            // invisible itself.
            unbroken = 0;
            continue;
        }
        // Such a character neither counts nor ends the run: "e" with a combining accent followed
        // by "x" counts as two.
        if (drawnOnTheLetterBefore(c))
            continue;
        // If longestUnbrokenRun were 40, a run of 41 would pass and the 42nd character would be
        // reported.
        ++unbroken;
        if (unbroken > MarkupReader::longestUnbrokenRun + 1)
            return QStringLiteral("a word without a break: ") + block.text().left(80);
    }
    const QString textFault
        = outsideTextFault(block.text(), {std::numeric_limits<int>::max(), 1, 0});
    if (!textFault.isEmpty())
        return textFault;
    for (auto at = block.begin(); !at.atEnd(); ++at) {
        const QString fault = fragmentFault(at.fragment());
        if (!fault.isEmpty())
            return fault;
    }
    return QString();
}

// A fragment is a stretch of text in one character format, so the count measures changes of look;
// an empty block has none.
int fragmentCount(const QTextBlock &block)
{
    int count = 0;
    for (auto at = block.begin(); !at.atEnd(); ++at)
        ++count;
    return count;
}

} // namespace

QString writtenDocumentFault(const QTextDocument &document, const MarkupReader::Limits &limits)
{
    // Each block ends in a separator of its own.
    const int maximumCharacters = limits.characters + limits.blocks + noticeRoom;
    if (!document.rootFrame()->childFrames().isEmpty())
        return QStringLiteral("a frame");
    // The count includes the block separators. Limits of 1000 characters and 50 blocks would allow
    // 1000 + 50 + 100 = 1150.
    if (document.characterCount() > maximumCharacters)
        return QStringLiteral("%1 characters").arg(document.characterCount());
    int fragments = 0;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        const QString fault = blockFault(block);
        if (!fault.isEmpty())
            return fault;
        // Summed over the whole document and judged after the last block: with limits of 200 runs
        // and 50 blocks, 253 fragments pass and 254 do not.
        fragments += fragmentCount(block);
    }
    // A run may start each block, and the notice has three.
    if (fragments > limits.runs + limits.blocks + 3)
        return QStringLiteral("%1 changes of look").arg(fragments);
    return QString();
}
