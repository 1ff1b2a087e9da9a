// Writes the ranges of code points that join the letter before them, as
// Unicode's text segmentation of the Qt this program is built with decides:
// for each code point, whether a grapheme boundary falls between a plain
// letter and it. Run at build time, so that the table follows Qt's Unicode
// data and no one keeps it by hand.

#include "codepoint.h"

#include <QSaveFile>
#include <QString>
#include <QTextBoundaryFinder>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr char32_t lastCodePoint = 0x10FFFF;

bool isSurrogate(char32_t c)
{
    return c >= 0xD800 && c < 0xE000;
}

// Each code point on its own after the letter, with nothing after it: where
// libthai is there, Qt takes Thai clusters from it in the middle of a text,
// which starts a cell at a SARA AM that the shaper still puts on the letter
// before.
bool joinsLetterBefore(char32_t c)
{
    QString pair(QLatin1Char('a'));
    appendCodePoint(pair, c);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, pair);
    finder.setPosition(1);
    return !finder.isAtBoundary();
}

} // namespace

int main(int argc, char **argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <output file>\n", argv[0]);
        return 2;
    }
    QString ranges;
    QTextStream out(&ranges);
    out.setIntegerBase(16);
    out.setNumberFlags(QTextStream::ShowBase);
    bool inRange = false;
    for (char32_t c = 0; c <= lastCodePoint; ++c) {
        if (isSurrogate(c))
            continue;
        const bool joins = joinsLetterBefore(c);
        if (joins && !inRange)
            out << "{" << uint(c) << ", ";
        else if (!joins && inRange)
            out << uint(c - 1) << "},\n";
        inRange = joins;
    }
    if (inRange)
        out << uint(lastCodePoint) << "},\n";
    out.flush();

    QSaveFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(ranges.toLatin1()) != ranges.size() || !file.commit()) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
