#pragma once

#include "gdoublesliderscale.h"
#include "gdoublevalidator.h"
#include "gnumberedit.h"

// The floating-point number edit: GIntEdit's behaviour over a double value,
// shown with one decimal below 100 and none from 100 on. It takes no part in
// property binding.
class GDoubleEdit : public GNumberEdit
{
    Q_OBJECT

public:
    GDoubleEdit(QWidget *parent, bool percent);
    ~GDoubleEdit() override;

    void setPercent(bool percent);
    double value() const { return m_value; }
    // Stores the value clamped to the scale, without valueChanged.
    void setValue(double v);
    void setScale(const GDoubleSliderScale &scale);

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

    static QString textOf(double v, const QString &suffix);

Q_SIGNALS:
    void valueChanged(double val);

protected Q_SLOTS:
    void sliderMoved(int position) override;
    void textEdited(const QString &text) override;
    void updateText() override;
    void stepUp() override;
    void stepDown() override;
    void pageUp() override;
    void pageDown() override;

private:
    bool textReads(double v) const;
    void moveValueBy(double delta);

    GDoubleValidator validator;
    GDoubleSliderScale scale;
    double m_value = 0.0;
    QString suffix;
};
