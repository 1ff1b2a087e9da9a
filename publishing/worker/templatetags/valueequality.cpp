#include "valueequality.h"

#include "lazymap.h"

#include <algorithm>

#include <grantlee/util.h>

namespace {

// Lists and maps, which may hold values that stand for maps.
bool isContainer(int type)
{
    return type == QMetaType::QVariantList || type == QMetaType::QVariantMap
        || type == QMetaType::QVariantHash;
}

// A map's keys come in order: walked side by side, as QMap's own == does.
bool sameMaps(const QVariantMap &left, const QVariantMap &right)
{
    if (left.isSharedWith(right))
        return true;
    if (left.size() != right.size())
        return false;
    for (auto l = left.cbegin(), r = right.cbegin(); l != left.cend(); ++l, ++r) {
        if (l.key() != r.key() || !ValueEquality::same(l.value(), r.value()))
            return false;
    }
    return true;
}

bool sameMaps(const QVariantHash &left, const QVariantHash &right)
{
    if (left.isSharedWith(right))
        return true;
    if (left.size() != right.size())
        return false;
    for (auto entry = left.cbegin(); entry != left.cend(); ++entry) {
        const auto other = right.constFind(entry.key());
        if (other == right.cend() || !ValueEquality::same(entry.value(), other.value()))
            return false;
    }
    return true;
}

// Two values neither of which stands for a map.
bool sameResolved(const QVariant &l, const QVariant &r)
{
    const int type = l.userType();
    if (type != r.userType() || !isContainer(type))
        return l == r;
    if (type == QMetaType::QVariantMap)
        return sameMaps(*static_cast<const QVariantMap *>(l.constData()),
                        *static_cast<const QVariantMap *>(r.constData()));
    if (type == QMetaType::QVariantHash)
        return sameMaps(*static_cast<const QVariantHash *>(l.constData()),
                        *static_cast<const QVariantHash *>(r.constData()));
    const auto &a = *static_cast<const QVariantList *>(l.constData());
    const auto &b = *static_cast<const QVariantList *>(r.constData());
    return a.isSharedWith(b)
        || (a.size() == b.size()
            && std::equal(a.cbegin(), a.cend(), b.cbegin(), ValueEquality::same));
}

} // namespace

bool ValueEquality::same(const QVariant &left, const QVariant &right)
{
    const int leftType = left.userType();
    const int rightType = right.userType();
    if (leftType == QMetaType::QPointF && rightType == QMetaType::QPointF) {
        // Compared as the maps' numbers would be.
        const auto &a = *static_cast<const QPointF *>(left.constData());
        const auto &b = *static_cast<const QPointF *>(right.constData());
        return QVariant(a.x()) == QVariant(b.x()) && QVariant(a.y()) == QVariant(b.y());
    }
    const int lazyMapType = qMetaTypeId<LazyMap>();
    if (leftType == lazyMapType && rightType == lazyMapType) {
        const auto &a = *static_cast<const LazyMap *>(left.constData());
        const auto &b = *static_cast<const LazyMap *>(right.constData());
        if (a.source == b.source && a.index == b.index)
            return true;
    }
    // A stand-in is made its map; other values are compared where they are,
    // as copying one takes its shared data's count, which the render's
    // threads comparing the same bodies would take turns at. A body's map
    // is read where its source holds it, for the same reason.
    QVariant madeLeft;
    QVariant madeRight;
    const bool leftHeld = leftType == lazyMapType;
    const QVariant &l
        = LazyMap::standsForMap(left) && !leftHeld ? (madeLeft = LazyMap::resolved(left)) : left;
    const QVariant &r
        = LazyMap::standsForMap(right) ? (madeRight = LazyMap::resolved(right)) : right;
    if (!leftHeld)
        return sameResolved(l, r);
    const auto &item = *static_cast<const LazyMap *>(left.constData());
    return item.source->holds(item.index, [&r](const QVariantMap &map) {
        if (r.userType() == QMetaType::QVariantMap)
            return sameMaps(map, *static_cast<const QVariantMap *>(r.constData()));
        return sameResolved(map, r);
    });
}

bool ValueEquality::equal(const QVariant &left, const QVariant &right)
{
    const bool leftMapped = LazyMap::standsForMap(left);
    const bool rightMapped = LazyMap::standsForMap(right);
    if (!leftMapped && !rightMapped
        && !(isContainer(left.userType()) && isContainer(right.userType())))
        return Grantlee::equals(left, right);
    // Of one type as the maps the stand-ins stand for are; same() reads them.
    const int leftType = leftMapped ? int(QMetaType::QVariantMap) : left.userType();
    const int rightType = rightMapped ? int(QMetaType::QVariantMap) : right.userType();
    return leftType == rightType && same(left, right);
}
