/*
 * Reads the engine's enumeration values through a struct laid over the variant's data.
 */
#include "engineenumvalue.h"

bool EngineEnumValue::isOne(const QVariant &value)
{
    // Only a type registered at run time can be one; the lookup by name is
    // left to those.
    return value.userType() >= QMetaType::User && value.userType() == typeId();
}

int EngineEnumValue::number(const QVariant &value)
{
    return layoutOf(value).value;
}

QVariantList EngineEnumValue::keysByPlace(const QVariant &enumeration)
{
    const QMetaEnum enumerator = layoutOf(enumeration).enumerator;
    QVariantList keys;
    for (int place = 0; place < enumerator.keyCount(); ++place) {
        // Keys with the values 1, 2 and 4 are numbered 0, 1 and 2.
        const Layout key {enumerator, place};
        keys.append(QVariant(typeId(), &key));
    }
    return keys;
}

int EngineEnumValue::typeId()
{
    // An unregistered name gives id 0, whose size does not match, so the result is UnknownType.
    const int id = QMetaType::type("MetaEnumVariable");
    return QMetaType::sizeOf(id) == int(sizeof(Layout)) ? id : int(QMetaType::UnknownType);
}

// The cast is unchecked: call it only where isOne() holds, and keep the variant alive while the
// reference is used.
const EngineEnumValue::Layout &EngineEnumValue::layoutOf(const QVariant &value)
{
    return *static_cast<const Layout *>(value.constData());
}
