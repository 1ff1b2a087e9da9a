#pragma once

#include "gpropertywidget.h"

#include <QLocale>
#include <QWidget>

class GImageButton;
class QDoubleValidator;
class QLineEdit;
class QMenu;

// Edits a scale factor held in a double property: a field judged against a
// range and a menu of preset values. Every non-zero number the user enters
// is written to the property at once; leaving the field shows the property's
// value again (an unbound widget keeps its text). A value shown from the
// property is never written back, so its rounding to six digits stays in
// the field.
class GScaleWidget : public QWidget, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GScaleWidget(QWidget *parent);
    ~GScaleWidget() override;

    // The field's number; NaN when it holds none.
    double value() const;
    void showValue(double value);
    void setRange(double minimum, double maximum);
    void addPreset(const QString &text, double value);

    QLineEdit *lineEdit() const { return m_lineEdit; }
    QMenu *presets() const { return presetMenu; }

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

Q_SIGNALS:
    void valueChanged(double value);

public Q_SLOTS:
    void setValue(double value);

private:
    QString textOf(double value) const;
    void textChanged();
    void updateStyle();
    void showPropertyValue(double value);

    QLineEdit *m_lineEdit;
    GImageButton *menuButton;
    QDoubleValidator *validator;
    QLocale locale;
    QMenu *presetMenu;
    bool showingProperty = false;
};
