#pragma once

#include <QMetaObject>
#include <QPointer>
#include <QVariant>

class QObject;

// The mix-in of the input widgets that can be tied to a Qt property of any
// object: the widget shows the property's value, follows its notify signal
// and writes accepted edits back itself (writeBoundProperty). The bound
// widget lists it among its bases in its Qt class declaration, so that
// qt_metacast("GPropertyWidget") reaches bindToProperty.
//
// The property name is kept as passed, not copied: the caller keeps it alive
// (a string literal in practice). Binding again drops the notify connection
// of the earlier target, so an old object can no longer steer the widget.
class GPropertyWidget
{
public:
    GPropertyWidget() = default;
    GPropertyWidget(const GPropertyWidget &) = delete;
    GPropertyWidget &operator=(const GPropertyWidget &) = delete;

    // Each bound widget implements it as one setPropertyTarget call for its
    // value type. With storeOnly the widget only remembers the target: it
    // neither shows the current value nor follows it, but still writes there.
    virtual void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) = 0;

    // Remembers the target, then (unless storeOnly) hands the property's value
    // as a T once to the receiver's slot (a normalised signature taking one T)
    // and connects the notify signal to it. A value that does not convert
    // arrives as a default T. A notify signal that is missing or does not
    // carry a T leaves the value shown once, writes a critical log record
    // and connects nothing. A null object clears the target.
    template<typename T>
    void setPropertyTarget(QObject *object, const char *propertyName, QObject *receiver,
                           const char *slotSignature, bool storeOnly)
    {
        setPropertyTargetOfType(qMetaTypeId<T>(), object, propertyName, receiver, slotSignature,
                                storeOnly);
    }

    // Null when unbound or once the bound object is destroyed.
    QObject *boundObject() const { return target.data(); }
    // Null when unbound.
    const char *boundPropertyName() const { return propertyName; }

    // The bound property's value as a T; a default T when unbound or when it
    // does not convert.
    template<typename T> T boundPropertyValue() const
    {
        return convertedValue(readBoundProperty(), qMetaTypeId<T>()).template value<T>();
    }

    // Writes the value to the bound property while its object exists; a
    // refused value is dropped silently.
    void writeBoundProperty(const QVariant &value) const;

    // The value held as the meta-type, by conversion when the type differs;
    // a default value of that type when it does not convert.
    static QVariant convertedValue(const QVariant &value, int type);

protected:
    // Never deleted through the mix-in.
    ~GPropertyWidget();

private:
    void setPropertyTargetOfType(int type, QObject *object, const char *propertyName,
                                 QObject *receiver, const char *slotSignature, bool storeOnly);
    QVariant readBoundProperty() const;

    QPointer<QObject> target;
    const char *propertyName = nullptr;
    QMetaObject::Connection notifyConnection;
};
