#include "renderanswer.h"

#include <QtEndian>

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

bool RenderAnswer::takeEndMark(QByteArray *answer, qint64 *textBytes)
{
    if (answer->size() < markBytes)
        return false;
    const char *mark = answer->constData() + answer->size() - markBytes;
    if (std::memcmp(mark, tag, size_t(tagBytes)) != 0)
        return false;
    const qint64 count = qFromLittleEndian<qint64>(mark + tagBytes);
    if (count < 0)
        return false;
    *textBytes = count;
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
