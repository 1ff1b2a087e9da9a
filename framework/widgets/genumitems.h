#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

// The entries of an enumeration as a combo box lists them: the keys in the
// order shown and the name shown for each key (none gives an empty text).
struct GEnumItems
{
    QStringList keys;
    QHash<QString, QString> displayNames;
};
