#pragma once

#include "error.h"
#include "gproject.h"
#include "gundostack.h"
#include "observable.h"
#include "observer.h"
#include "propertyint.h"
#include "propertyt.h"
#include "propertyvisitor.h"

#include <QHash>
#include <QMetaType>
#include <QString>

#include <functional>

// Counts the notifications the change manager delivers, per observable.
class NotificationCounter : public Observer
{
public:
    void watch(Observable *observable) { observable->addObserver(this); }
    void observableChanged(Observable *observable) override { ++m_counts[observable]; }

    int count(Observable *observable) const { return m_counts.value(observable); }
    int total() const
    {
        int sum = 0;
        for (int calls : m_counts)
            sum += calls;
        return sum;
    }
    void reset() { m_counts.clear(); }

private:
    QHash<Observable *, int> m_counts;
};

// Two int properties of one project, both starting at one value and watched
// by one counter; the first may be of a class derived from PropertyInt.
template<typename FirstInt> struct TwoIntProperties
{
    explicit TwoIntProperties(int start) : a(&project, start), b(&project, start)
    {
        counter.watch(&a);
        counter.watch(&b);
    }

    GProject project;
    GUndoStack *stack = project.undoStack();
    FirstInt a;
    PropertyInt b;
    NotificationCounter counter;
};

// A creatable property for the value types that have no class of their own.
template<typename T> class ValueProperty : public PropertyT<T>
{
public:
    using PropertyT<T>::PropertyT;
    void accept(PropertyVisitor *) override { }
};

using Comparison = std::function<bool()>;
Q_DECLARE_METATYPE(Comparison)

// Runs the action and names the class of the Error it raises, with its
// message; an empty class name when nothing was raised.
struct RaisedError
{
    QString className;
    QString message;
};

inline RaisedError raisedBy(const std::function<void()> &action)
{
    try {
        action();
    } catch (const ErrorTypeConflict &error) {
        return {QStringLiteral("ErrorTypeConflict"), error.message()};
    } catch (const ErrorDoesNotExist &error) {
        return {QStringLiteral("ErrorDoesNotExist"), error.message()};
    } catch (const ErrorAlreadyExists &error) {
        return {QStringLiteral("ErrorAlreadyExists"), error.message()};
    } catch (const Error &error) {
        return {QStringLiteral("Error"), error.message()};
    }
    return {};
}
