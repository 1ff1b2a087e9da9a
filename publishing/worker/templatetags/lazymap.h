#pragma once

#include <QMetaType>
#include <QPointF>
#include <QVariant>
#include <QVariantMap>

#include <functional>
#include <memory>

// What makes the maps LazyMap items stand for: the worker's bodies and their
// fixtures. The tags call it through its table of functions, linking
// nothing of the worker.
class LazyMapSource
{
public:
    // The map of the item at the index; on any of the render's threads.
    virtual QVariantMap map(int index) = 0;
    // The entry of that map under the name where the source makes it alone
    // and it holds a value; else nothing, and the map is read whole.
    virtual QVariant entry(int index, const QString &name)
    {
        Q_UNUSED(index)
        Q_UNUSED(name)
        return QVariant();
    }
    // The size of the list under the name where the source counts it
    // without making it; else -1.
    virtual int entryLength(int index, const QString &name)
    {
        Q_UNUSED(index)
        Q_UNUSED(name)
        return -1;
    }
    // Whether the test holds for the map of the item at the index, read
    // where it is held when this thread holds it, else on a copy: a copy
    // takes the map's shared count, which the render's threads reading the
    // same bodies at once take turns at. The test may read other items.
    virtual bool holds(int index, const std::function<bool(const QVariantMap &)> &test) = 0;

protected:
    ~LazyMapSource() = default;
};

// An item that stands for a map made only when it is read: the render
// worker makes its bodies' data a part at a time, as the template reaches
// them. The worker registers the conversion to QVariantMap and the engine's
// lookups; the tags, which link nothing of the worker, take the map where
// they bind or read an item, so that what a template reads is the map. The
// tags ask the source itself: a conversion goes through Qt's registry of
// converters, under a lock every thread of the render takes.
struct LazyMap
{
    LazyMapSource *source = nullptr;
    int index = 0;
    // The source where the item carries it (a fixture's outlines, held
    // compactly), else nothing: the bodies' source outlives the render.
    std::shared_ptr<LazyMapSource> carried;

    // Whether the value stands for a map: a LazyMap or a LazyPoint.
    static bool standsForMap(const QVariant &value);
    // Whether it is a LazyMap carrying its source, which makes each entry
    // read alone.
    static bool carriesSource(const QVariant &value);
    // The map where the value stands for one, else the value, not copied:
    // the one place a stand-in is made its map.
    static QVariant resolved(QVariant value);
    // What a name reads of the map a stand-in stands for, as lookUp reads
    // it of that map; a point's coordinates are read where they are.
    template<typename LookUp>
    static QVariant entry(const QVariant &standIn, const QString &name, LookUp lookUp);
};

Q_DECLARE_METATYPE(LazyMap)

// A point of the bodies' outlines, held as a QPointF, which stands for the
// map {x, y} of its coordinates as a LazyMap does for its map: the tags read
// the coordinates where they are, and take the map where a template takes
// the point whole, binds it or hands it to the engine. Outlines hold most of
// a publish's values, and a map for each point was most of the work of
// reading them. No other value of the template data is a QPointF; being one
// of Qt's own types, it is made and freed without the lock that guards the
// registry of types of a program's own.
namespace LazyPoint {

inline QVariant variant(double x, double y)
{
    return QPointF(x, y);
}

inline bool isOne(const QVariant &value)
{
    return value.userType() == QMetaType::QPointF;
}

inline QVariantMap map(const QPointF &point)
{
    return {{QStringLiteral("x"), point.x()}, {QStringLiteral("y"), point.y()}};
}

} // namespace LazyPoint

inline bool LazyMap::standsForMap(const QVariant &value)
{
    return value.userType() == qMetaTypeId<LazyMap>() || LazyPoint::isOne(value);
}

inline bool LazyMap::carriesSource(const QVariant &value)
{
    return value.userType() == qMetaTypeId<LazyMap>()
        && static_cast<const LazyMap *>(value.constData())->carried;
}

inline QVariant LazyMap::resolved(QVariant value)
{
    if (value.userType() == qMetaTypeId<LazyMap>()) {
        const auto &item = *static_cast<const LazyMap *>(value.constData());
        return item.source->map(item.index);
    }
    if (LazyPoint::isOne(value))
        return LazyPoint::map(*static_cast<const QPointF *>(value.constData()));
    return value;
}

template<typename LookUp>
QVariant LazyMap::entry(const QVariant &standIn, const QString &name, LookUp lookUp)
{
    if (LazyPoint::isOne(standIn)) {
        const QPointF &point = *static_cast<const QPointF *>(standIn.constData());
        if (name == QLatin1String("x"))
            return point.x();
        if (name == QLatin1String("y"))
            return point.y();
    }
    if (standIn.userType() == qMetaTypeId<LazyMap>()) {
        const auto &item = *static_cast<const LazyMap *>(standIn.constData());
        QVariant held = item.source->entry(item.index, name);
        if (held.isValid())
            return held;
    }
    return lookUp(resolved(standIn), name);
}
