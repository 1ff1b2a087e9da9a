/*
 * Turns HTML or plain text into blocks of styled runs, within limits on input, characters, blocks
 * and runs. For markup, libxml2 calls the functions below with a Parse, which passes elements and
 * text to its Writer; after each call the parser is stopped if the text is full or the markup
 * ahead costs too much. The Writer tracks the elements around the text in counters and stacks, and
 * opens a block only once there is text for it. Plain text goes to the same Writer without the
 * parser. Both routes report whether anything was cut off.
 */
#include "markupreader.h"

#include "markupcost.h"
#include "outsidetext.h"

#include <QUrl>

#include <libxml/HTMLparser.h>
#include <libxml/parserInternals.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// What an element does to the text inside it.
enum class Effect {
    // Also covers br and img, which start() handles by name.
    None,
    Skip,
    Block,
    Heading,
    ListItem,
    List,
    OrderedList,
    Preformatted,
    Row,
    Cell,
    Bold,
    Italic,
    Code,
    Link,
};

// An element the Writer has entered. The effect is kept beside the name so that closing undoes
// what opening did, even where a skipped parent had turned it into Skip.
struct Open
{
    std::string name;
    Effect effect;
};

// Compares exactly, which is enough because libxml2's HTML parser reports element names in lower
// case.
bool isOneOf(const char *name, std::initializer_list<const char *> names)
{
    return std::any_of(names.begin(), names.end(),
                       [name](const char *listed) { return std::strcmp(name, listed) == 0; });
}

Effect effectOf(const char *name)
{
    if (isOneOf(name,
                {"script", "style", "head", "title", "template", "iframe", "object", "embed", "svg",
                 "math", "noembed", "noframes", "select"}))
        return Effect::Skip;
    if (std::strlen(name) == 2 && name[0] == 'h' && name[1] >= '1' && name[1] <= '6')
        return Effect::Heading;
    if (isOneOf(name, {"li"}))
        return Effect::ListItem;
    if (isOneOf(name, {"ul", "menu", "dir"}))
        return Effect::List;
    if (isOneOf(name, {"ol"}))
        return Effect::OrderedList;
    if (isOneOf(name, {"pre", "listing", "xmp", "plaintext"}))
        return Effect::Preformatted;
    if (isOneOf(name, {"tr"}))
        return Effect::Row;
    if (isOneOf(name, {"td", "th"}))
        return Effect::Cell;
    if (isOneOf(name, {"b", "strong"}))
        return Effect::Bold;
    if (isOneOf(name, {"i", "em", "cite", "var", "dfn"}))
        return Effect::Italic;
    if (isOneOf(name, {"code", "kbd", "samp", "tt"}))
        return Effect::Code;
    if (isOneOf(name, {"a"}))
        return Effect::Link;
    if (isOneOf(name,
                {"p",        "div",    "section",    "article", "header",  "footer",     "nav",
                 "aside",    "main",   "blockquote", "address", "figure",  "figcaption", "form",
                 "fieldset", "legend", "hr",         "center",  "details", "summary",    "dl",
                 "dt",       "dd",     "caption",    "table",   "body",    "html"}))
        return Effect::Block;
    return Effect::None;
}

// An http or https address with a host, as written out again; else empty.
QString webAddress(const QString &href)
{
    // A relative address such as "page.html" has no host and gives an empty string, so its text is
    // written without a link.
    const QUrl url(href.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty()
        || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return QString();
    return url.toString(QUrl::FullyEncoded);
}

// libxml2 passes names and values in turn, ended by a null name, or a null array for a tag without
// attributes. An attribute written without a value has a null one and reads as empty here.
QString attribute(const xmlChar **attributes, const char *wanted)
{
    for (const xmlChar **at = attributes; at && at[0]; at += 2) {
        if (std::strcmp(reinterpret_cast<const char *>(at[0]), wanted) == 0 && at[1])
            return QString::fromUtf8(reinterpret_cast<const char *>(at[1]));
    }
    return QString();
}

// Writes the text anew as the parser or the lines hand it on, until a limit
// is reached.
class Writer
{
public:
    explicit Writer(const MarkupReader::Limits &limits) : m_limits(limits) { }

    // True once something had to be left out, not when a limit is just met: with room for 10
    // characters, the tenth still leaves this false and the eleventh sets it.
    bool full() const { return m_written.shortened; }

    void start(const char *name, const xmlChar **attributes)
    {
        // Inside a skipped element each child counts as skipped too, whatever its name. A select
        // with an open option raises m_skipping to 2, and text is taken again only when both have
        // closed.
        const Effect effect = m_skipping > 0 ? Effect::Skip : effectOf(name);
        m_open.push_back({name, effect});
        switch (effect) {
        case Effect::Skip:
            ++m_skipping;
            break;
        case Effect::Block:
            // Only ends the current block. The next one is opened by append() when text arrives,
            // so nested or empty elements leave no empty blocks.
            endBlock();
            break;
        case Effect::Heading:
            endBlock();
            m_headingLevel = name[1] - '0';
            break;
        case Effect::ListItem:
            endBlock();
            // Kept until the item's first text opens a block, which then starts with it.
            m_marker = nextMarker();
            break;
        case Effect::List:
        case Effect::OrderedList:
            endBlock();
            m_lists.push_back(effect == Effect::OrderedList ? 0 : -1);
            break;
        case Effect::Preformatted:
            endBlock();
            ++m_preformatted;
            break;
        case Effect::Row:
            endBlock();
            break;
        case Effect::Cell:
            // The bar stands between cells: the row has ended the block before it, so a first cell
            // finds none and gets no bar. The pending space is dropped because the bar brings its
            // own.
            if (m_block) {
                m_space = false;
                m_unbroken = 0;
                append(QStringLiteral(" | "));
            }
            break;
        case Effect::Bold:
            ++m_bold;
            break;
        case Effect::Italic:
            ++m_italic;
            break;
        case Effect::Code:
            ++m_code;
            break;
        case Effect::Link:
            // Pushed even when the address is empty, so that close() can pop one entry for each
            // link.
            m_links.push_back(webAddress(attribute(attributes, "href")));
            break;
        case Effect::None:
            // A br ends the block, so what follows becomes a block of its own. The spaces around
            // an image's alternative text keep it apart from its neighbours and collapse with any
            // spaces already there.
            if (std::strcmp(name, "br") == 0)
                endBlock();
            else if (std::strcmp(name, "img") == 0)
                text(QLatin1Char(' ') + attribute(attributes, "alt") + QLatin1Char(' '));
            break;
        }
    }

    void end(const char *name)
    {
        // The parser closes what it opened, in order; an end it did not
        // open is passed over.
        auto match = std::find_if(m_open.rbegin(), m_open.rend(),
                                  [name](const Open &open) { return open.name == name; });
        if (match == m_open.rend())
            return;
        // Elements still open inside the named one are closed on the way, which keeps the counters
        // balanced: ending "ul" with "li" and "b" open inside it closes b, li and ul in that
        // order.
        while (!m_open.empty()) {
            const Open open = m_open.back();
            m_open.pop_back();
            close(open.effect);
            if (open.name == name)
                return;
        }
    }

    void text(const QString &text)
    {
        if (m_skipping > 0 || full())
            return;
        const bool keepSpaces = m_preformatted > 0 || m_plain;
        // One run of one look, handed on whole.
        QString written;
        written.reserve(text.size());
        for (int at = 0; at < text.size(); ++at) {
            const bool pair = text.at(at).isHighSurrogate() && at + 1 < text.size()
                && text.at(at + 1).isLowSurrogate();
            const char32_t c
                = m_rules.next(pair ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                                    : text.at(at).unicode());
            // The low half is stepped over only now, after both halves have been read above.
            at += pair ? 1 : 0;
            // A 0 from the rules leaves the character out. Dropping the carriage return makes
            // "\r\n" a single line break.
            if (c == 0 || c == '\r')
                continue;
            const bool lineBreak = c == '\n' || c == 0x0085 || c == 0x2028 || c == 0x2029;
            if (keepSpaces && lineBreak) {
                // The line so far must be written before endBlock() lets go of its block. An empty
                // line writes nothing and so makes no block.
                append(written);
                written.clear();
                endBlock();
                continue;
            }
            const bool space = lineBreak || QChar::isSpace(c);
            if (space && !keepSpaces) {
                // A run of spaces becomes one pending space, written only before the next visible
                // character. At the start of a block none is noted, and endBlock() forgets one at
                // the end, so "  a  b " becomes "a b". As a member the flag also carries a space
                // over from one call to the next.
                m_space = m_block || !written.isEmpty();
                continue;
            }
            if (m_space) {
                m_space = false;
                written += QLatin1Char(' ');
                m_unbroken = 0;
            }
            if (space) {
                // Unicode's space characters all fit in one UTF-16 unit, so the cast loses
                // nothing.
                written += QChar(ushort(c));
                m_unbroken = 0;
                continue;
            }
            // Gives a long word a place to wrap. The break goes before a character that does not
            // attach to the one before it, so a base and its marks stay together. The count lasts
            // across calls, so a word split by tags is still one word.
            if (m_unbroken >= MarkupReader::longestUnbrokenRun && !OutsideText::attaches(c)) {
                written += OutsideText::breakOpportunity;
                m_unbroken = 0;
            }
            if (QChar::requiresSurrogates(c)) {
                written += QChar(QChar::highSurrogate(c));
                written += QChar(QChar::lowSurrogate(c));
            } else {
                written += QChar(ushort(c));
            }
            if (!OutsideText::attaches(c))
                ++m_unbroken;
        }
        append(written);
    }

    // Plain text keeps its spaces and lines, and every line is a paragraph.
    void readPlain(const QString &text)
    {
        m_plain = true;
        this->text(text);
        endBlock();
    }

    WrittenText finish(bool cut)
    {
        endBlock();
        m_written.shortened = m_written.shortened || cut;
        return m_written;
    }

private:
    // The counterpart of start(): counters raised there are lowered here and entries pushed there
    // are popped, once for each element end() takes off the stack.
    void close(Effect effect)
    {
        switch (effect) {
        case Effect::Skip:
            --m_skipping;
            break;
        case Effect::Heading:
            endBlock();
            m_headingLevel = 0;
            break;
        case Effect::List:
        case Effect::OrderedList:
            endBlock();
            // Text after an inner list gets a new block, one level less deep.
            m_lists.pop_back();
            break;
        case Effect::Preformatted:
            endBlock();
            --m_preformatted;
            break;
        case Effect::ListItem:
            // An item without text leaves no marker to the next block.
            m_marker.clear();
            endBlock();
            break;
        case Effect::Block:
        case Effect::Row:
            endBlock();
            break;
        case Effect::Bold:
            --m_bold;
            break;
        case Effect::Italic:
            --m_italic;
            break;
        case Effect::Code:
            --m_code;
            break;
        case Effect::Link:
            m_links.pop_back();
            break;
        case Effect::Cell:
        case Effect::None:
            break;
        }
    }

    QString nextMarker()
    {
        if (m_lists.empty() || m_lists.back() < 0)
            return QStringLiteral("\u2022 ");
        // Counting starts at 0 and is raised first, so the first item reads "1. ". Each open list
        // has its own entry, so an outer list goes on with its numbers after an inner one ends.
        return QStringLiteral("%1. ").arg(++m_lists.back());
    }

    void endBlock()
    {
        // The block stays in the result; only the pointer for adding to it is dropped.
        m_block = nullptr;
        m_space = false;
        m_unbroken = 0;
    }

    // Opens a block for text that has none, with the look of where it is.
    bool openBlock()
    {
        if (m_written.blocks.size() >= m_limits.blocks) {
            m_written.shortened = true;
            return false;
        }
        WrittenBlock block;
        block.indent = std::min(int(m_lists.size()), MarkupReader::maximumListDepth);
        // Preformatted text wins over a heading, and a heading over a list item. A waiting marker
        // is written below whichever kind was chosen.
        if (m_preformatted > 0) {
            block.kind = WrittenBlock::Preformatted;
        } else if (m_headingLevel > 0) {
            block.kind = WrittenBlock::Heading;
            block.headingLevel = m_headingLevel;
        } else if (!m_marker.isNull()) {
            block.kind = WrittenBlock::ListItem;
        }
        m_written.blocks.push_back(block);
        // Taken after the push, since growing the container may move the blocks in it.
        m_block = &m_written.blocks.back();
        if (!m_marker.isNull()) {
            // append() finds m_block set and so does not come back here. The marker is cleared so
            // that only the item's first block carries it; it counts towards the character limit
            // like other text.
            const QString marker = m_marker;
            m_marker.clear();
            append(marker);
        }
        return true;
    }

    // Adds text in the current look, opening a block if there is none. Nothing is opened for empty
    // text.
    void append(const QString &text)
    {
        if (text.isEmpty() || (!m_block && !openBlock()))
            return;
        QString fitting = text;
        // With a limit of 100 and 95 written, a text of 8 has room for 5 and is cut to the length
        // fittingLength() gives. Marking the result as shortened makes full() true, which ends
        // further text and stops the parser.
        const int room = m_limits.characters - m_written.characters;
        if (fitting.size() > room) {
            fitting.truncate(OutsideText::fittingLength(fitting, room));
            m_written.shortened = true;
        }
        if (fitting.isEmpty())
            return;
        WrittenRun run;
        run.bold = m_bold > 0;
        run.italic = m_italic > 0;
        run.code = m_code > 0 || m_preformatted > 0;
        // Of nested links the innermost counts.
        run.link = m_links.empty() ? QString() : m_links.back();
        QVector<WrittenRun> &runs = m_block->runs;
        // Past the runs' limit the text keeps the look it has: each change
        // of look is a format the layout itemises apart.
        if (!runs.isEmpty()
            && ((runs.constLast().bold == run.bold && runs.constLast().italic == run.italic
                 && runs.constLast().code == run.code && runs.constLast().link == run.link)
                || m_runs >= m_limits.runs)) {
            runs.last().text += fitting;
        } else {
            run.text = fitting;
            runs.push_back(run);
            // Counted over all blocks together. A block's first run is added even past the limit,
            // because there is no earlier run in it to extend.
            ++m_runs;
        }
        m_written.characters += fitting.size();
    }

    const MarkupReader::Limits m_limits;
    WrittenText m_written;
    OutsideText m_rules;
    int m_runs = 0;
    WrittenBlock *m_block = nullptr;
    std::vector<Open> m_open;
    // For each list around, the last item's number, or -1 for bullets.
    std::vector<int> m_lists;
    std::vector<QString> m_links;
    QString m_marker;
    int m_skipping = 0;
    int m_headingLevel = 0;
    int m_preformatted = 0;
    int m_bold = 0;
    int m_italic = 0;
    int m_code = 0;
    int m_unbroken = 0;
    bool m_space = false;
    bool m_plain = false;
};

// What the parser's callbacks share. Its address is the parser's user data, so it must stay in
// place until parsing ends.
struct Parse
{
    Writer writer;
    MarkupCost cost;
    htmlParserCtxtPtr context;
    // The parser's open elements, innermost last.
    std::vector<std::string> open;
    bool tooCostly = false;
};

// Every call of the parser ends here: it stops when the text is full or
// what it would read next costs too much.
void afterCall(Parse *parse)
{
    if (parse->writer.full()) {
        xmlStopParser(parse->context);
        return;
    }
    const xmlParserInputPtr input = parse->context->input;
    // Byte position in the whole input: what the parser has already discarded plus its place in
    // the current buffer. With 4000 discarded and 96 read since, it is 4096.
    const qint64 offset = qint64(input->consumed) + (input->cur - input->base);
    // After one refusal the cost is not asked about again, though further calls may still come in.
    if (!parse->tooCostly && !parse->cost.affordable(offset, parse->open)) {
        parse->tooCostly = true;
        xmlStopParser(parse->context);
    }
}

void startElement(void *data, const xmlChar *name, const xmlChar **attributes)
{
    auto *parse = static_cast<Parse *>(data);
    // The list is updated before afterCall(), because the cost of the end tags ahead depends on
    // which elements are open.
    parse->open.emplace_back(reinterpret_cast<const char *>(name));
    parse->writer.start(reinterpret_cast<const char *>(name), attributes);
    afterCall(parse);
}

void endElement(void *data, const xmlChar *name)
{
    auto *parse = static_cast<Parse *>(data);
    // The parser closes what it opened, innermost first.
    if (!parse->open.empty())
        parse->open.pop_back();
    parse->writer.end(reinterpret_cast<const char *>(name));
    afterCall(parse);
}

void characters(void *data, const xmlChar *text, int length)
{
    auto *parse = static_cast<Parse *>(data);
    // The parser's text has no closing NUL, so the length must be passed on.
    parse->writer.text(QString::fromUtf8(reinterpret_cast<const char *>(text), length));
    afterCall(parse);
}

// Script and style content, which is never shown.
void rawContent(void *data, const xmlChar *, int)
{
    afterCall(static_cast<Parse *>(data));
}

// Comments, declarations and instructions show nothing; the call only lets
// the cost be looked at after them.
void comment(void *data, const xmlChar *)
{
    afterCall(static_cast<Parse *>(data));
}

void instruction(void *data, const xmlChar *, const xmlChar *)
{
    afterCall(static_cast<Parse *>(data));
}

void declaration(void *data, const xmlChar *, const xmlChar *, const xmlChar *)
{
    afterCall(static_cast<Parse *>(data));
}

// The parser ends the text at a NUL, and a NUL shows nothing: the text
// after it is read as if it were not there.
QString withoutNul(QString text)
{
    return text.remove(QChar(0));
}

// Cuts the text at the input limit, never inside a character.
QString readablePart(const QString &text, int limit, bool *cut)
{
    *cut = text.size() > limit;
    if (!*cut)
        return text;
    // If the last unit within the limit is the first half of a pair, it goes too: with a limit of
    // 10 and such a half at index 9, 9 units remain. The limit must be at least 1 here.
    return text.left(text.at(limit - 1).isHighSurrogate() ? limit - 1 : limit);
}

// Markup cut at the input limit, without the tag cut in two, which would
// show as text.
QString wholeTags(const QString &cutMarkup)
{
    // "one <b>two</b" has its last "<" at 10 and its last ">" at 6, so it is cut to "one <b>two".
    // Without either bracket both searches give -1 and the text stays whole.
    const int lastOpening = cutMarkup.lastIndexOf(QLatin1Char('<'));
    return lastOpening > cutMarkup.lastIndexOf(QLatin1Char('>')) ? cutMarkup.left(lastOpening)
                                                                 : cutMarkup;
}

} // namespace

WrittenText MarkupReader::readMarkup(const QString &markup, const Limits &limits)
{
    // A static local is initialised once, even when several threads arrive together.
    static const bool initialised = [] {
        xmlInitParser();
        return true;
    }();
    Q_UNUSED(initialised)

    bool cut = false;
    // NULs go first, so they do not use up the input limit.
    QString readable = readablePart(withoutNul(markup), limits.input, &cut);
    if (cut)
        readable = wholeTags(readable);
    const QByteArray bytes = readable.toUtf8();
    Parse parse {Writer(limits), MarkupCost(bytes), nullptr, {}, false};
    // Looks at what comes before the parser's first call, with nothing open yet. A refusal gives
    // an empty text marked as shortened.
    if (!parse.cost.affordable(0, parse.open))
        return parse.writer.finish(true);
    htmlSAXHandler handler;
    // Callbacks left null are not called, so the parser builds no tree of the document.
    std::memset(&handler, 0, sizeof handler);
    handler.startElement = startElement;
    handler.endElement = endElement;
    handler.characters = characters;
    // Blank text between elements matters as well: in "<b>a</b> <i>b</i>" it separates the two
    // words.
    handler.ignorableWhitespace = characters;
    handler.cdataBlock = rawContent;
    handler.comment = comment;
    handler.processingInstruction = instruction;
    handler.internalSubset = declaration;
    parse.context = htmlCreateMemoryParserCtxt(bytes.constData(), bytes.size());
    if (!parse.context)
        return parse.writer.finish(true);
    // Copied into the handler the context owns, so freeing the context does not touch the local
    // one.
    std::memcpy(parse.context->sax, &handler, sizeof handler);
    parse.context->userData = &parse;
    // The parser carries on after errors without printing them, and fetches nothing from the
    // network. An encoding named in the markup is ignored because the bytes are UTF-8 whatever it
    // says, as the next call tells the parser.
    htmlCtxtUseOptions(parse.context,
                       HTML_PARSE_RECOVER | HTML_PARSE_NONET | HTML_PARSE_NOERROR
                           | HTML_PARSE_NOWARNING | HTML_PARSE_IGNORE_ENC);
    xmlSwitchEncoding(parse.context, XML_CHAR_ENCODING_UTF8);
    htmlParseDocument(parse.context);
    // Freeing the context does not free a document attached to it, so that is done first.
    if (parse.context->myDoc)
        xmlFreeDoc(parse.context->myDoc);
    htmlFreeParserCtxt(parse.context);
    return parse.writer.finish(cut || parse.tooCostly);
}

WrittenText MarkupReader::readPlain(const QString &text, const Limits &limits)
{
    bool cut = false;
    Writer writer(limits);
    // Goes through the same cut and the same Writer as markup, but tags are not recognised and
    // show as written.
    writer.readPlain(readablePart(withoutNul(text), limits.input, &cut));
    return writer.finish(cut);
}
