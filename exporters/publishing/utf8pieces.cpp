#include "utf8pieces.h"

#include <QStringRef>
#include <QVector>
#include <QtConcurrent/QtConcurrentMap>

#include <algorithm>

namespace {

struct Range
{
    int begin;
    int length;
};

// Every pieceLength characters, one more where the cut would part a
// surrogate pair.
QVector<Range> pieceRanges(const QString &text, int pieceLength)
{
    QVector<Range> ranges;
    int begin = 0;
    while (begin < text.size()) {
        int end = std::min(begin + std::max(pieceLength, 1), text.size());
        if (end < text.size() && text.at(end - 1).isHighSurrogate()
            && text.at(end).isLowSurrogate())
            ++end;
        ranges.append(Range {begin, end - begin});
        begin = end;
    }
    return ranges;
}

// Every task holds a shared copy of the text, which no thread changes.
struct EncodeRange
{
    using result_type = QByteArray;
    QByteArray operator()(const Range &range) const
    {
        return text.midRef(range.begin, range.length).toUtf8();
    }
    QString text;
};

} // namespace

Utf8Pieces::Utf8Pieces(const QString &text, int pieceLength)
{
    const QVector<Range> ranges = pieceRanges(text, pieceLength);
    m_count = ranges.size();
    m_pieces = QtConcurrent::mapped(ranges, EncodeRange {text});
}

Utf8Pieces::~Utf8Pieces()
{
    m_pieces.waitForFinished();
}

QByteArray Utf8Pieces::piece(int index) const
{
    return m_pieces.resultAt(index);
}
