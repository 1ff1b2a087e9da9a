#pragma once

#include "observable.h"

#include <QString>

class GProject;
class PropertyVisitor;

// The root of the property model: an observable piece of project data whose
// undoable changes go onto its owner's undo stack. The owner is fixed at
// construction; the parent is whichever list or structure holds the property
// right now and is kept up to date by those containers, never by the property.
class Property : public Observable
{
public:
    ~Property() override;

    Property(const Property &) = delete;
    Property &operator=(const Property &) = delete;

    GProject *owner() const { return m_owner; }
    Property *parent() const { return m_parent; }
    void setParent(Property *parent) { m_parent = parent; }
    // A serial number, unique in the process, for telling properties apart
    // in log lines.
    int id() const { return m_id; }

    virtual void accept(PropertyVisitor *visitor) = 0;
    virtual bool valueEquals(Property &other) = 0;
    // False for properties whose value has no meaningful comparison; lists
    // and structures then count them as unequal without asking.
    virtual bool isValueComparable();
    virtual bool reservedQuery();
    virtual QString key() const;
    // Code unit order, case-sensitive; a proper prefix sorts first.
    virtual bool keyLessThan(const QString &otherKey) const;

protected:
    explicit Property(GProject *owner);

    // The merge id of this property's undo commands: the same for every
    // command of one property, so the stack offers successive changes for
    // merging. Ids of two properties may collide; the merge then tells them
    // apart by target.
    int commandId() const;

private:
    GProject *m_owner;
    Property *m_parent = nullptr;
    int m_id;
};
