#pragma once

#include <QList>
#include <QSignalSpy>

// The first argument of every recorded emission, in their order.
template<typename T> QList<T> firstArguments(const QSignalSpy &spy)
{
    QList<T> values;
    for (const QList<QVariant> &arguments : spy)
        values.append(arguments.first().value<T>());
    return values;
}
