/*
 * Keeps an editing widget in step with the properties it shows. Setting properties subscribes to
 * them and refreshes at once; later changes and destructions only schedule a refresh through the
 * event loop. The refresh picks one of three displays: no value, differing values or the common
 * value.
 */
#include "propertyedit.h"

#include "property.h"
#include "propertydescription.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

#include <algorithm>

PropertyEdit::PropertyEdit(PropertyDescription *description, GProject *project)
    : m_project(project), m_description(description),
      m_multipleValuesText(QCoreApplication::translate("PropertyEdit", "multiple values"))
{
}

PropertyEdit::~PropertyEdit() = default;

void PropertyEdit::setProperties(const QList<Property *> &properties)
{
    // Unsubscribing comes first so that a property in both lists ends up observed.
    for (Property *property : qAsConst(m_properties))
        property->removeObserver(this);
    for (Property *property : properties)
        property->addObserver(this);
    m_properties = properties;
    refresh();
}

void PropertyEdit::refresh()
{
    if (m_properties.isEmpty())
        showNoValue();
    else if (valuesDiffer())
        showMultipleValues();
    else
        showValue();
    // Lets the next change schedule a refresh again.
    m_refreshPending = false;
}

void PropertyEdit::scheduleRefresh()
{
    // Five changes before the event loop runs end in one refresh.
    if (m_refreshPending)
        return;
    m_refreshPending = true;
    // Bound to this object, so the timer of a destroyed edit never fires.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void PropertyEdit::observableChanged(Observable *)
{
    scheduleRefresh();
}

void PropertyEdit::observableDestroyed(Observable *observable)
{
    const auto removed = std::remove_if(
        m_properties.begin(), m_properties.end(), [observable](Property *property) {
            // Only addresses are compared; the property's contents are not read.
            return static_cast<Observable *>(property) == observable;
        });
    if (removed == m_properties.end())
        return;
    m_properties.erase(removed, m_properties.end());
    scheduleRefresh();
}

void PropertyEdit::applyToolTip()
{
    QWidget *target = widget();
    // An empty tool tip leaves the widget's present one alone.
    if (target && m_description && !m_description->toolTip().isEmpty())
        target->setToolTip(m_description->toolTip());
}
