#pragma once

#include <QString>
#include <QVector>

// Text from outside as the program writes it anew: blocks of runs of text,
// each with one of a few looks, and links only to web addresses. Nothing of
// the sender's spelling, styles or sizes is kept, so what Qt lays out is
// bounded by the reader's limits alone.
struct WrittenRun
{
    QString text;
    bool bold = false;
    bool italic = false;
    bool code = false;
    // An http or https address, or empty.
    QString link;
};

struct WrittenBlock
{
    enum Kind { Paragraph, Heading, ListItem, Preformatted };

    Kind kind = Paragraph;
    // 1 to 6 for a heading.
    int headingLevel = 0;
    // Lists around the block, at most MarkupReader::maximumListDepth.
    int indent = 0;
    QVector<WrittenRun> runs;
};

struct WrittenText
{
    QVector<WrittenBlock> blocks;
    // Characters in all the runs.
    int characters = 0;
    // True when the text was cut at a limit.
    bool shortened = false;
};
