#pragma once

#include <QByteArray>

#include <string>
#include <vector>

// What libxml2's HTML parser will spend on the markup ahead, looked at
// before it goes on. Its time is linear but for two things it does without
// telling its caller: it compares every attribute name of a tag with those
// before it, and it searches the whole stack of open elements for an end
// tag that closes none of them. The parser is asked to look ahead at every
// call it makes and before it starts, so nothing it reads goes unseen:
// between two calls it reads only end tags, declarations and tags it drops,
// and then at most one tag it keeps. Counts are kept on the high side.
class MarkupCost
{
public:
    // Attributes of one tag; a name is read in pieces of 100 letters.
    static constexpr int mostAttributesOnATag = 256;
    // Elements searched for end tags, in all; a few tens of milliseconds.
    static constexpr qint64 mostEndTagSearches = 20000000;

    explicit MarkupCost(const QByteArray &utf8) : m_markup(utf8) { }

    // False when what follows the offset would cost past a bound, with the
    // elements that are open there, innermost last.
    bool affordable(qint64 offset, const std::vector<std::string> &open);

private:
    // Attributes of the tag whose name starts at the offset; sets end past
    // its closing bracket.
    int attributesOfTag(qint64 offset, qint64 *end) const;
    qint64 skipDeclaration(qint64 offset) const;
    qint64 skipPast(qint64 offset, const char *closing) const;
    std::string endTagName(qint64 offset) const;

    const QByteArray m_markup;
    // Where the markup was looked at up to already.
    qint64 m_seenUpTo = -1;
    qint64 m_searches = 0;
};
