#pragma once

#include "writtentext.h"

#include <QString>

// Reads text from outside into a WrittenText: markup through libxml2's HTML
// parser, whose time grows with the input and which any tag spelling
// reaches as a browser's would, plain text line by line. Only paragraphs,
// line breaks, headings, lists, bold, italic, code, preformatted text and
// web links are kept; tables become rows of text, pictures their
// alternative text, and everything else its text or nothing. Words longer
// than a line get break opportunities. Safe on any thread.
class MarkupReader
{
public:
    struct Limits
    {
        // Characters of the outside text that are read; the rest is cut.
        int input;
        // Characters written, break opportunities included.
        int characters;
        int blocks;
        // Changes of look (bold, italic, code, link); past them the text
        // keeps the look it has.
        int runs;
    };

    // Lists nested deeper are written at this depth.
    static constexpr int maximumListDepth = 8;
    // Characters without a break opportunity before one is added.
    static constexpr int longestUnbrokenRun = 40;

    static WrittenText readMarkup(const QString &markup, const Limits &limits);
    static WrittenText readPlain(const QString &text, const Limits &limits);
};
