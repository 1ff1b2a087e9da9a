#include "renderstack.h"

#include <QStringList>

#include <algorithm>

namespace {

// What the render needs before any loop record chains: the default stack
// of a thread.
const quint64 baseBytes = 8 * 1024 * 1024;
// A level of a freed chain takes about 150 bytes of the engine's and Qt's
// frames; the margin covers other builds of them.
const quint64 bytesPerEntry = 512;

template<typename Entries> qint64 longestOf(const Entries &entries)
{
    qint64 longest = entries.size();
    for (const auto &entry : entries)
        longest = std::max(longest, RenderStack::longestList(QVariant(entry)));
    return longest;
}

} // namespace

quint64 RenderStack::bytesFor(qint64 longestList)
{
    return baseBytes + bytesPerEntry * quint64(std::max<qint64>(longestList, 0));
}

qint64 RenderStack::longestList(const QVariant &data)
{
    switch (int(data.type())) {
    case QMetaType::QVariantList:
        return longestOf(data.toList());
    case QMetaType::QVariantMap:
        return longestOf(data.toMap());
    case QMetaType::QVariantHash:
        return longestOf(data.toHash());
    case QMetaType::QStringList:
        return longestOf(data.toStringList());
    case QMetaType::QString:
        return data.toString().size();
    default:
        return 0;
    }
}
