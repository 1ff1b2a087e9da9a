#pragma once

#include <QMetaType>
#include <QVariant>

// An item that stands for a map made only when it is read: the render
// worker makes its bodies' data a part at a time, as the template reaches
// them. The worker registers the conversion to QVariantMap and the engine's
// lookups; the tags, which link nothing of the worker, take the map where
// they bind or read an item, so that what a template reads is the map.
struct LazyMap
{
    const void *source = nullptr;
    int index = 0;

    // The map where the value stands for one, else the value, not copied.
    static QVariant resolved(QVariant value);
};

Q_DECLARE_METATYPE(LazyMap)

inline QVariant LazyMap::resolved(QVariant value)
{
    if (value.userType() == qMetaTypeId<LazyMap>())
        return value.toMap();
    return value;
}
