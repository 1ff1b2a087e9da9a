#pragma once

#include "propertydescriptionvisitoracceptor.h"

#include <QString>

// Says which property a structure receives: the name it is kept under, a
// label for people (undo texts quote it) and a tool tip. Descriptions must
// outlive every property built from them.
class PropertyDescription : public PropertyDescriptionVisitorAcceptor
{
public:
    PropertyDescription(const QString &name, const QString &label, const QString &toolTip);
    virtual ~PropertyDescription();

    PropertyDescription(const PropertyDescription &) = delete;
    PropertyDescription &operator=(const PropertyDescription &) = delete;

    QString name() const { return m_name; }
    QString label() const { return m_label; }
    QString toolTip() const { return m_toolTip; }

private:
    QString m_name;
    QString m_label;
    QString m_toolTip;
};
