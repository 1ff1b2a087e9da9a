/*
 * Turns short strings into real property description objects with fixed defaults, so that a test
 * can state a set of descriptions in one line. The constructor first makes the preset type that
 * references need, then splits each entry and has create() build the matching object.
 * descriptions() and material() hand out bare pointers that stay valid only as long as the list
 * lives.
 */
#pragma once

#include "propertydescriptionbool.h"
#include "propertydescriptioncolor.h"
#include "propertydescriptiondouble.h"
#include "propertydescriptionenum.h"
#include "propertydescriptionfilename.h"
#include "propertydescriptionint.h"
#include "propertydescriptionpointf.h"
#include "propertydescriptionpreset.h"
#include "propertydescriptionreference.h"
#include "propertydescriptionsizef.h"
#include "propertydescriptionstring.h"
#include "propertydescriptionunsignedint.h"
#include "propertydescriptionunsignedlonglong.h"
#include "propertydescriptionvector3d.h"

#include <QStringList>

#include <limits>
#include <memory>
#include <vector>

// Descriptions written as "kind:name" ("int:a", "preset:", "reference:r"),
// owned by the list; references point at the list's own preset type
// "material", which holds a double "density".
class DescriptionList
{
public:
    explicit DescriptionList(const QStringList &entries)
        : m_material(new PropertyDescriptionPreset(QStringLiteral("material"), QString()))
    {
        m_material->add(new PropertyDescriptionDouble(QStringLiteral("density"),
                                                      QStringLiteral("Density"), QString(), 1.0));
        // The kind ends at the first colon and the name is all that follows: "int:a" gives "int"
        // and "a", "preset:" an empty name. Entries keep their order, and repeated ones become
        // separate objects.
        for (const QString &entry : entries)
            m_owned.emplace_back(
                create(entry.section(QLatin1Char(':'), 0, 0), entry.section(QLatin1Char(':'), 1)));
    }

    QList<PropertyDescription *> descriptions() const
    {
        QList<PropertyDescription *> list;
        for (const auto &description : m_owned)
            list.append(description.get());
        return list;
    }
    PropertyDescriptionPreset *material() const { return m_material.get(); }

private:
    // Returns a new object that the caller must take over at once, as the constructor does. Kinds
    // are matched exactly, including case; whatever matches no branch, "color" among them, becomes
    // a color description at the end.
    PropertyDescription *create(const QString &kind, const QString &name) const
    {
        // The label is the name in upper case, "a" becoming "A", so a mix-up of the two shows.
        const QString label = name.toUpper();
        if (kind == QLatin1String("int"))
            return new PropertyDescriptionInt(name, label, QString(), -3);
        if (kind == QLatin1String("uint"))
            return new PropertyDescriptionUnsignedInt(name, label, QString(), 7u);
        // The largest value, 18446744073709551615, fits neither a signed 64-bit integer nor
        // exactly into a double, so a detour through either would alter it.
        if (kind == QLatin1String("ull")) {
            return new PropertyDescriptionUnsignedLongLong(
                name, label, QString(), std::numeric_limits<unsigned long long>::max());
        }
        if (kind == QLatin1String("double"))
            return new PropertyDescriptionDouble(name, label, QString(), 0.25);
        if (kind == QLatin1String("string"))
            return new PropertyDescriptionString(name, label, QString(), QStringLiteral("text"));
        if (kind == QLatin1String("bool"))
            return new PropertyDescriptionBool(name, label, QString(), true);
        // "Two" comes first with the explicit number 2; "One" is added after it without a number.
        if (kind == QLatin1String("enum")) {
            auto *description = new PropertyDescriptionEnum(name, label, QString(),
                                                            PropertyEnumElement("Two", "two", 2));
            description->addElement(QStringLiteral("One"), QStringLiteral("one"));
            return description;
        }
        if (kind == QLatin1String("reference"))
            return new PropertyDescriptionReference(m_material.get(), name, label, QString());
        if (kind == QLatin1String("filename"))
            return new PropertyDescriptionFilename(name, label, QString(), GFileName("a.png"));
        if (kind == QLatin1String("preset"))
            return new PropertyDescriptionPreset(name, QString());
        if (kind == QLatin1String("pointf")) {
            return new PropertyDescriptionPointF(name, label, QString(), QPointF(1, 2), QPointF(),
                                                 QPointF(10, 10), 2);
        }
        if (kind == QLatin1String("sizef"))
            return new PropertyDescriptionSizeF(name, label, QString(), QSizeF(3, 4));
        if (kind == QLatin1String("vector3d"))
            return new PropertyDescriptionVector3D(name, label, QString(), QVector3D(1, 2, 3));
        return new PropertyDescriptionColor(name, label, QString(), QColor(Qt::green));
    }

    // Declared before m_owned because members are destroyed in reverse order: reference
    // descriptions hold a pointer to this preset and so go first.
    std::unique_ptr<PropertyDescriptionPreset> m_material;
    std::vector<std::unique_ptr<PropertyDescription>> m_owned;
};
