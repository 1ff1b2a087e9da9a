#include "datafootprint.h"

#include "compactfixture.h"

#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace {

// A list's slot and the QVariant it points to: QList holds a QVariant on the
// heap.
const size_t listItemBytes = 8 + 16;
// A map's node: its links, the key's pointer and the QVariant.
const size_t mapNodeBytes = 24 + 8 + 16;
// A list's or a map's own header.
const size_t containerBytes = 48;
// A value too large for the QVariant itself, such as a point: its shared
// block.
const size_t sharedValueBytes = 32;
// The header of a text's block.
const size_t textHeaderBytes = 24;

size_t textBytes(const QString &text)
{
    return textHeaderBytes + size_t(text.capacity() + 1) * sizeof(QChar);
}

} // namespace

size_t DataFootprint::bytes(const QVariant &value)
{
    switch (value.userType()) {
    case QMetaType::QVariantList: {
        const auto &list = *static_cast<const QVariantList *>(value.constData());
        size_t total = containerBytes;
        for (const QVariant &item : list)
            total += listItemBytes + bytes(item);
        return total;
    }
    case QMetaType::QVariantMap: {
        const auto &map = *static_cast<const QVariantMap *>(value.constData());
        size_t total = containerBytes;
        for (auto entry = map.cbegin(); entry != map.cend(); ++entry)
            total += mapNodeBytes + textBytes(entry.key()) + bytes(entry.value());
        return total;
    }
    case QMetaType::QStringList: {
        size_t total = containerBytes;
        for (const QString &text : *static_cast<const QStringList *>(value.constData()))
            total += sizeof(void *) + textBytes(text);
        return total;
    }
    case QMetaType::QString:
        return textBytes(*static_cast<const QString *>(value.constData()));
    case QMetaType::QPointF:
        return sharedValueBytes;
    default:
        break;
    }
    if (value.userType() == qMetaTypeId<LazyMap>()) {
        const auto *fixture = dynamic_cast<const CompactFixture *>(
            static_cast<const LazyMap *>(value.constData())->carried.get());
        return sharedValueBytes + (fixture ? fixture->footprint() : 0);
    }
    return 0;
}
