#pragma once

#include "boundedtext.h"

#include <QString>
#include <QStringList>

#include <limits>

// Text from outside the program on its way into a widget: a feed's fields,
// an exporter's names and descriptions, file names from a project, the
// template engine's and the render worker's messages. Qt lays out whatever
// it is given, for minutes when a letter carries millions of combining marks
// or a line runs to megabytes, and a bidirectional override turns the
// program's own sentence around. Every such text goes through here: cut at
// a cap on characters and on lines with "…" where cut (never inside a
// character), at most maximumMarks marks, joining and invisible characters
// on one letter as the user sees it, bidirectional controls removed, other control
// characters and lone surrogates made visible. The layout at the caps is
// measured in bench/bench_outsidetext.cpp. Only what is shown goes through
// it, never a value that is kept or written. A widget that lists outside
// text takes a BoundedText, which only this path makes.
class OutsideText
{
public:
    struct Limits
    {
        // Characters shown; line breaks and the cut mark are not counted, a
        // character outside the basic plane counts as two.
        int characters;
        // Lines shown. With one line a line break shows as a sign instead.
        int lines;
        // Characters without a break opportunity before a zero-width space
        // is added, for places that wrap; 0 adds none.
        int unbrokenRun;
    };

    // Combining marks and invisible characters kept on one letter;
    // Vietnamese needs two marks, a joined Indic cluster a mark and a joiner.
    static constexpr int maximumMarks = 3;
    static constexpr QChar cutMark {0x2026};
    static constexpr QChar breakOpportunity {0x200B};

    // A message box's text, from the template engine, the render worker or
    // a loader.
    static constexpr Limits message {2000, 30, 0};
    // One message among several shown together, each on a line of its own (a
    // publish's warnings): bounded by itself, so that no one hides another.
    static constexpr Limits listedMessage {400, 1, 0};
    // A tool tip's text; a long word breaks, so the tip wraps within the
    // screen.
    static constexpr Limits toolTip {1000, 20, 20};
    // A name in a one-line place: a file name, an exporter's or a
    // parameter's name, a version.
    static constexpr Limits name {200, 1, 0};
    // A file's path on one line of a list, as long as a path may be.
    static constexpr Limits path {4096, 1, 0};
    // An address written out in running text.
    static constexpr Limits address {2000, 1, 60};
    // An entry of the log, kept whole: it holds the whole answer of a web
    // service whose box shows an excerpt, and the render worker's last 8 KiB
    // of messages.
    static constexpr Limits logEntry {std::numeric_limits<int>::max(),
                                      std::numeric_limits<int>::max(), 0};

    // The text as a widget may show it, within the limits. When cut is given
    // it tells whether a cap was reached. Reads no further into the text
    // than it shows.
    static QString shown(const QString &text, const Limits &limits, bool *cut = nullptr);
    // The same text made for a widget that takes only this path's output.
    static BoundedText bounded(const QString &text, const Limits &limits);

    // The messages as the lines of one text, each within listedMessage, as
    // many as a message has lines; where there are more, the last line says
    // how many were left out.
    static BoundedText listed(const QStringList &messages);

    // The rules one character after another, for a writer that keeps its own
    // caps and lines: 0 for a character that is dropped (a bidirectional
    // control, a mark, a joining or an invisible character past maximumMarks
    // on its letter), the visible sign of a control character, else the
    // character itself. Line breaks and tabs are passed on for the writer to
    // place.
    char32_t next(char32_t character);

    // Whether the character is drawn on the letter before it, or not at all:
    // a combining mark, any other character that joins the letter before it
    // by Unicode's text segmentation (JoiningCharacters), or an invisible
    // format character (a joiner, a zero-width space, a soft hyphen, U+FEFF,
    // a tag). The shaper skips the invisible ones and stacks every mark after
    // them on that letter, so they count together; the grapheme rules would
    // start a new cluster at a word joiner, a zero-width space, a soft hyphen
    // or U+FEFF.
    static bool attaches(char32_t character);

    // The length of the text's start that fits in limit code units without
    // cutting a character in two.
    static int fittingLength(const QString &text, int limit);

private:
    int m_marks = 0;
};
