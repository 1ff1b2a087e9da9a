#include "markupcost.h"

#include <algorithm>
#include <cstring>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isNameCharacter(char c)
{
    return isAsciiLetter(c) || (c >= '0' && c <= '9') || c == ':' || c == '-' || c == '_'
        || c == '.';
}

char lowerCase(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// The parser reads at most this many letters of a name at once.
constexpr int nameLetters = 100;

} // namespace

bool MarkupCost::affordable(qint64 offset, const std::vector<std::string> &open)
{
    // Calls made while the parser closes what was looked at already.
    if (offset < m_seenUpTo)
        return true;
    const char *const data = m_markup.constData();
    const qint64 size = m_markup.size();
    qint64 at = offset;
    // The parser leaves a start tag's bracket for after its call.
    if (at < size && data[at] == '>')
        ++at;
    // End tags that close the open elements in order cost one search each.
    qint64 innermost = qint64(open.size()) - 1;
    bool inOrder = true;
    while (at < size) {
        const char c = data[at];
        if (isBlank(c)) {
            ++at;
            continue;
        }
        // Text, and everything but an end tag or a tag the parser may drop,
        // comes with a call before the parser reads past it.
        if (c != '<' || at + 1 >= size)
            break;
        const char next = data[at + 1];
        if (next == '/') {
            const std::string name = endTagName(at + 2);
            if (inOrder && innermost >= 0 && open[size_t(innermost)] == name) {
                m_searches += 1;
                --innermost;
            } else {
                inOrder = false;
                m_searches += std::max<qint64>(innermost + 1, 1);
            }
            if (m_searches > mostEndTagSearches)
                return false;
            at = skipPast(at + 2, ">");
            continue;
        }
        if (next == '!' && std::strncmp(data + at, "<!--", std::min<qint64>(4, size - at)) == 0)
            break;
        if (next == '!' || next == '?') {
            at = skipDeclaration(at + 2);
            continue;
        }
        if (!isAsciiLetter(next))
            break;
        qint64 end = 0;
        if (attributesOfTag(at + 1, &end) > mostAttributesOnATag)
            return false;
        std::string name;
        for (qint64 letter = at + 1; letter < size && isNameCharacter(data[letter])
             && name.size() < size_t(nameLetters);
             ++letter)
            name += lowerCase(data[letter]);
        // A second html, head or body tag is dropped without a call.
        if (name != "html" && name != "head" && name != "body")
            break;
        at = end;
    }
    m_seenUpTo = at;
    return true;
}

int MarkupCost::attributesOfTag(qint64 offset, qint64 *end) const
{
    const char *const data = m_markup.constData();
    const qint64 size = m_markup.size();
    // The name counts as one; a word of the tag as one for every piece
    // of a name the parser would read from it.
    int attributes = 0;
    int wordLength = 0;
    bool afterEquals = false;
    qint64 at = offset;
    while (at < size && data[at] != '>') {
        const char c = data[at];
        if (afterEquals && (c == '"' || c == '\'')) {
            // A quoted value, which may hold any bracket.
            const char *closing
                = static_cast<const char *>(std::memchr(data + at + 1, c, size_t(size - at - 1)));
            at = closing ? closing - data + 1 : size;
            afterEquals = false;
            wordLength = 0;
            continue;
        }
        if (isBlank(c)) {
            wordLength = 0;
        } else {
            if (wordLength % nameLetters == 0 && ++attributes > mostAttributesOnATag + 1)
                break;
            ++wordLength;
            afterEquals = c == '=';
        }
        ++at;
    }
    *end = at < size ? at + 1 : size;
    return attributes - 1;
}

// A declaration the parser may take for text ends at a bracket of either
// kind, so that no tag after it goes unseen.
qint64 MarkupCost::skipDeclaration(qint64 offset) const
{
    const char *const data = m_markup.constData();
    const qint64 size = m_markup.size();
    for (qint64 at = offset; at < size; ++at) {
        if (data[at] == '>')
            return at + 1;
        if (data[at] == '<')
            return at;
    }
    return size;
}

qint64 MarkupCost::skipPast(qint64 offset, const char *closing) const
{
    const qint64 found = m_markup.indexOf(closing, int(offset));
    return found < 0 ? m_markup.size() : found + qint64(std::strlen(closing));
}

std::string MarkupCost::endTagName(qint64 offset) const
{
    std::string name;
    for (qint64 at = offset; at < m_markup.size() && isNameCharacter(m_markup.at(int(at)))
         && name.size() < size_t(nameLetters);
         ++at)
        name += lowerCase(m_markup.at(int(at)));
    return name;
}
