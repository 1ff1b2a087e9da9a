#pragma once

#include "observer.h"

#include <QList>
#include <QObject>
#include <QString>

class GProject;
class Property;
class PropertyDescription;
class QWidget;

// Binds an input widget to properties of one description: shows their common
// value, or a neutral state when they disagree, and refreshes at most once
// per pass of the event loop however many of them change. The edit does not
// own the properties; one that is destroyed while bound leaves the list.
class PropertyEdit : public QObject, public Observer
{
public:
    PropertyEdit(PropertyDescription *description, GProject *project);
    ~PropertyEdit() override;

    virtual void setProperties(const QList<Property *> &properties);
    // Null when there is none.
    virtual QWidget *widget() = 0;
    virtual bool valuesDiffer() = 0;
    virtual void showNoValue() = 0;
    virtual void showValue() = 0;
    virtual void showMultipleValues() = 0;
    virtual void refresh();
    virtual void scheduleRefresh();

    void observableChanged(Observable *observable) override;
    // A property that goes is dropped from the bound ones.
    void observableDestroyed(Observable *observable) override;

    const QList<Property *> &properties() const { return m_properties; }
    PropertyDescription *description() const { return m_description; }
    GProject *project() const { return m_project; }
    QString multipleValuesText() const { return m_multipleValuesText; }

protected:
    void applyToolTip();
    void clearRefreshPending() { m_refreshPending = false; }

private:
    GProject *m_project;
    QList<Property *> m_properties;
    PropertyDescription *m_description;
    bool m_refreshPending = false;
    QString m_multipleValuesText;
};
