#pragma once

#include <QMetaEnum>
#include <QVariant>

// A value of an enumeration as the engine hands it to templates (for
// {{ Qt.AlignmentFlag }} and the like): a type the engine registers but
// does not install a header for, so it is known here by its registered name
// and size and read through a struct of the same layout.
class EngineEnumValue
{
public:
    // False for all values while the engine has made none of its kind.
    static bool isOne(const QVariant &value);
    // The number it holds, -1 for the whole enumeration.
    static int number(const QVariant &value);
    // What the engine's loop goes over for a whole enumeration: a value for
    // each key, numbered by the key's place rather than its value.
    static QVariantList keysByPlace(const QVariant &enumeration);

private:
    struct Layout
    {
        QMetaEnum enumerator;
        int value;
    };

    // QMetaType::UnknownType while the engine has registered none, or when
    // the registered type is not of this layout's size.
    static int typeId();
    static const Layout &layoutOf(const QVariant &value);
};
