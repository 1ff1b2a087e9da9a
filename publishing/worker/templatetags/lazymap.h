#pragma once

#include <QMetaType>
#include <QVariant>
#include <QVariantMap>

// An item that stands for a map made only when it is read: the render
// worker makes its bodies' data a part at a time, as the template reaches
// them. The worker registers the conversion to QVariantMap and the engine's
// lookups; the tags, which link nothing of the worker, take the map where
// they bind or read an item, so that what a template reads is the map.
struct LazyMap
{
    const void *source = nullptr;
    int index = 0;

    // The map where the value stands for one (a LazyMap or a LazyPoint),
    // else the value, not copied.
    static QVariant resolved(QVariant value);
};

Q_DECLARE_METATYPE(LazyMap)

// A point of the bodies' outlines, which stands for the map {x, y} of its
// coordinates as a LazyMap does for its map: the tags read the coordinates
// where they are, and take the map where a template takes the point whole,
// binds it or hands it to the engine. Outlines hold most of a publish's
// values, and a map for each point was most of the work of reading them.
struct LazyPoint
{
    double x = 0;
    double y = 0;

    QVariantMap map() const { return {{QStringLiteral("x"), x}, {QStringLiteral("y"), y}}; }
    static QVariant variant(double x, double y) { return QVariant::fromValue(LazyPoint {x, y}); }
};

Q_DECLARE_METATYPE(LazyPoint)

inline QVariant LazyMap::resolved(QVariant value)
{
    if (value.userType() == qMetaTypeId<LazyMap>())
        return value.toMap();
    if (value.userType() == qMetaTypeId<LazyPoint>())
        return static_cast<const LazyPoint *>(value.constData())->map();
    return value;
}
