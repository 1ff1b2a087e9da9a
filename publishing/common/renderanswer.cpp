/*
 * Builds and recognises the two endings an answer can have: a tag with a byte count, or a fixed
 * refusal. endsWithMark and takeEndMark share markedCount, so they agree on what a mark is.
 */
#include "renderanswer.h"

#include <QtEndian>

#include <algorithm>
#include <cstring>

namespace {

const char tag[] = "VLT-END:";
const int tagBytes = int(sizeof(tag)) - 1;
const int markBytes = tagBytes + int(sizeof(qint64));
const char refusal[] = "VLT-OTHER-VERSION\n";

} // namespace

QByteArray RenderAnswer::endMark(qint64 textBytes)
{
    QByteArray mark(tag, tagBytes);
    const qint64 little = qToLittleEndian(textBytes);
    mark.append(reinterpret_cast<const char *>(&little), sizeof(little));
    return mark;
}

namespace {

// The count the mark at the answer's end names, or -1.
qint64 markedCount(const QByteArray &answer)
{
    if (answer.size() < markBytes)
        return -1;
    const char *mark = answer.constData() + answer.size() - markBytes;
    if (std::memcmp(mark, tag, size_t(tagBytes)) != 0)
        return -1;
    // A negative count becomes -1, the same as no mark at all.
    return std::max<qint64>(-1, qFromLittleEndian<qint64>(mark + tagBytes));
}

} // namespace

bool RenderAnswer::endsWithMark(const QByteArray &answer)
{
    return markedCount(answer) >= 0;
}

bool RenderAnswer::takeEndMark(QByteArray *answer, qint64 *textBytes)
{
    const qint64 count = markedCount(*answer);
    if (count < 0)
        return false;
    *textBytes = count;
    // Just the mark is cut off; comparing the count with the text that came is left to the caller.
    answer->chop(markBytes);
    return true;
}

QByteArray RenderAnswer::otherVersionRefusal()
{
    return QByteArray(refusal);
}

bool RenderAnswer::isOtherVersionRefusal(const QByteArray &answer)
{
    return answer == refusal;
}
