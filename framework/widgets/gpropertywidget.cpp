#include "gpropertywidget.h"

#include "glogstream.h"

#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

namespace {

constexpr char connectLocation[]
    = "void connectPropertyToSlot(QObject*, const char*, QObject*, const char*)";

// The slot only when it takes exactly one value of the type, so that the
// value handed to it by address is of the type it reads.
QMetaMethod slotTaking(QObject *receiver, const char *slotSignature, int type)
{
    const QMetaObject *meta = receiver->metaObject();
    const QMetaMethod slot = meta->method(meta->indexOfSlot(slotSignature));
    if (slot.parameterCount() != 1 || slot.parameterType(0) != type)
        return QMetaMethod();
    return slot;
}

// Hands the property's current value to the slot once, then follows the
// notify signal. Returns the connection, invalid when there is none.
QMetaObject::Connection connectPropertyToSlot(int type, QObject *object, const char *propertyName,
                                              QObject *receiver, const char *slotSignature)
{
    const QVariant value = GPropertyWidget::convertedValue(object->property(propertyName), type);
    const QMetaMethod slot = slotTaking(receiver, slotSignature, type);
    if (slot.isValid())
        slot.invoke(receiver, Qt::AutoConnection,
                    QGenericArgument(QMetaType::typeName(type), value.constData()));

    const QMetaObject *meta = object->metaObject();
    const QMetaMethod signal = meta->property(meta->indexOfProperty(propertyName)).notifySignal();
    if (!signal.isValid() || !slot.isValid() || !QMetaObject::checkConnectArgs(signal, slot)) {
        G_CRITICAL(connectLocation) << "connection to property " << propertyName << " failed.";
        return QMetaObject::Connection();
    }
    return QObject::connect(object, signal, receiver, slot, Qt::UniqueConnection);
}

} // namespace

GPropertyWidget::~GPropertyWidget() = default;

void GPropertyWidget::writeBoundProperty(const QVariant &value) const
{
    if (target)
        target->setProperty(propertyName, value);
}

QVariant GPropertyWidget::convertedValue(const QVariant &value, int type)
{
    if (value.userType() == type)
        return value;
    QVariant converted(type, nullptr);
    if (!value.isValid()
        || QMetaType::convert(value.constData(), value.userType(), converted.data(), type))
        return converted;
    // Qt 5 keeps its built-in conversions (a number as text) in QVariant only.
    QVariant copy = value;
    return copy.convert(type) ? copy : converted;
}

void GPropertyWidget::setPropertyTargetOfType(int type, QObject *object, const char *propertyName,
                                              QObject *receiver, const char *slotSignature,
                                              bool storeOnly)
{
    QObject::disconnect(notifyConnection);
    notifyConnection = QMetaObject::Connection();
    const bool cleared = !object || !propertyName;
    target = cleared ? nullptr : object;
    this->propertyName = cleared ? nullptr : propertyName;
    if (storeOnly || cleared || !receiver)
        return;
    notifyConnection = connectPropertyToSlot(type, object, propertyName, receiver, slotSignature);
}

QVariant GPropertyWidget::readBoundProperty() const
{
    return target ? target->property(propertyName) : QVariant();
}
