#pragma once

#include "genericdataprovider.h"

#include <QHash>
#include <QString>
#include <QVariant>

// Writes values into a store past the model's setters, as they are: for a
// test's case in a line, and for what no reader could produce (a name past
// its rule, an anchor that is no number), as a stranger's program writes it.
class HeldValues
{
public:
    static void hold(GenericDataProvider &store, const QString &key, const QVariant &value)
    {
        store.setValueDirect(key, value);
    }
    // Replaces every value.
    static void holdAll(GenericDataProvider &store, const QHash<QString, QVariant> &values)
    {
        store.m_values = values;
    }
};
