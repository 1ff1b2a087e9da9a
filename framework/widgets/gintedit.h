#pragma once

#include "gintsliderscale.h"
#include "gintvalidator.h"
#include "gnumberedit.h"

// The integer number edit, optionally in percent (" %" behind the digits) or
// power-of-two mode. Acceptable typed text becomes the value at once;
// valueChanged tells the user's changes (typing, slider, step keys), never
// setValue. Bound to an int property it follows the property and writes
// every user change there.
class GIntEdit : public GNumberEdit
{
    Q_OBJECT

public:
    GIntEdit(QWidget *parent, bool percent, bool powerOfTwo);
    ~GIntEdit() override;

    int value() const { return m_value; }
    // Stores the value clamped to the scale, without valueChanged.
    void setValue(int v);
    // Also narrows the validator to the scale's range.
    void setScale(const GIntSliderScale &scale);
    const GIntSliderScale &scale() const { return m_scale; }
    // Moves by whole hundredths of the slider's travel.
    void stepBy(int steps);

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

Q_SIGNALS:
    void valueChanged(int val);

protected Q_SLOTS:
    void sliderMoved(int position) override;
    void textEdited(const QString &text) override;
    void updateText() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private Q_SLOTS:
    void updateProperty(int value);
    void updateWidget(int value);

private:
    QString textOf(int v) const;
    bool textReads(int v) const;
    // Clamped to the scale; always announced.
    void moveValueBy(int delta);

    GIntValidator validator;
    GIntSliderScale m_scale;
    int m_value = 0;
    QString suffix;
};
