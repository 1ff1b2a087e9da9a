/*
 * Keeps a description's three texts, which stay fixed because the class has no setters.
 */
#include "propertydescription.h"

PropertyDescription::PropertyDescription(const QString &name, const QString &label,
                                         const QString &toolTip)
    : m_name(name), m_label(label), m_toolTip(toolTip)
{
}

PropertyDescription::~PropertyDescription() = default;
