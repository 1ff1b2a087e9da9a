/*
 * Ties a combo box's current item to a key held as item data. Values come in through setValue,
 * which looks the key up, and go out through emitValueChanged, which writes the bound property and
 * then signals.
 */
#include "genumcombobox.h"

#include <QStandardItemModel>

GEnumComboBox::GEnumComboBox(QWidget *parent) : GComboBox(parent) { }

void GEnumComboBox::addEnumItems(const GEnumItems &items)
{
    for (const QString &key : items.keys)
        addItem(items.displayNames.value(key), QVariant(key));
}

void GEnumComboBox::setItemEnabled(const QString &key, bool enabled)
{
    // The cast gives null for another kind of model; then, as for an unknown key, nothing changes.
    auto *items = qobject_cast<QStandardItemModel *>(model());
    const int index = findData(QVariant(key));
    if (!items || index < 0)
        return;
    if (QStandardItem *item
        = items->itemFromIndex(items->index(index, modelColumn(), rootModelIndex())))
        item->setEnabled(enabled);
}

void GEnumComboBox::setItemEnabled(const char *key, bool enabled)
{
    setItemEnabled(QString::fromUtf8(key), enabled);
}

void GEnumComboBox::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<QString>(object, propertyName, this, "setValue(QString)", storeOnly);
}

void GEnumComboBox::setEnabledAndReload(bool enabled)
{
    setEnabled(enabled);
    if (enabled && boundObject())
        setValue(boundPropertyValue<QString>());
}

void GEnumComboBox::setValue(const QString &value)
{
    const int index = findData(QVariant(value));
    if (index != currentIndex())
        setCurrentIndex(index);
}

void GEnumComboBox::emitValueChanged()
{
    GComboBox::emitValueChanged();
    const QString key = currentData().toString();
    // A disabled box, or one without a current item, leaves the property alone but still emits
    // valueChanged.
    if (!key.isEmpty() && isEnabled())
        writeBoundProperty(QVariant(key));
    Q_EMIT valueChanged(key);
}
