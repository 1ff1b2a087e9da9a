/*
 * Offers a parameter's values as items that show a display name and carry the value's name as
 * data. Binding looks the stored name up in that data and a choice writes it back, so the shown
 * text never reaches the store.
 */
#include "genericcombobox.h"

#include "genericparameter.h"
#include "outsidetext.h"

#include <QSignalBlocker>

GenericComboBox::GenericComboBox(QWidget *parent, QWidget *label, GenericParameter *parameter)
    : GComboBox(parent), GenericParameterHelper(label, parameter)
{
    const QSignalBlocker blocker(this);
    for (const GenericParameter::EnumValue &value : parameter->values())
        addItem(OutsideText::shown(value.second, OutsideText::name), value.first);
    setEnabled(false);
    connect(this, &GComboBox::valueChanged, this, &GenericComboBox::updateValue);
}

void GenericComboBox::setDataProvider(GenericDataProvider *provider)
{
    bind(this, provider);
    if (!provider)
        return;
    {
        const QSignalBlocker blocker(this);
        // An unknown name gives index -1; "On" does not find "on".
        setCurrentIndex(findData(boundValue().toString(), Qt::UserRole,
                                 Qt::MatchExactly | Qt::MatchCaseSensitive));
    }
    // The blocked index signal would have shown the validation look.
    reValidate();
}

void GenericComboBox::updateValue()
{
    // Without a current item there is no name to write, so the stored value stays.
    if (currentIndex() >= 0)
        writeValue(QVariant(currentData().toString()));
}
