#pragma once

#include "propertyedit.h"

#include <QPointF>
#include <QPointer>

class PropertyDescriptionPointF;
class PropertyPointF;
class QDoubleSpinBox;

// Two spin boxes for the x and y of PropertyPointF properties. Each
// coordinate is shown on its own: a box is left empty while the properties
// disagree on it. Input changes, in one undo step, only the properties whose
// coordinate differs from the typed value.
class PropertyPointFEdit : public PropertyEdit
{
    Q_OBJECT

public:
    PropertyPointFEdit(QWidget *parent, PropertyDescriptionPointF *description, GProject *project);
    ~PropertyPointFEdit() override;

    QWidget *widget() override;
    bool valuesDiffer() override;
    void showNoValue() override;
    void showValue() override;
    void showMultipleValues() override;
    void refresh() override;

    QDoubleSpinBox *xBox() const { return m_xBox; }
    QDoubleSpinBox *yBox() const { return m_yBox; }

private Q_SLOTS:
    void xChanged(double x);
    void yChanged(double y);

private:
    using Slot = void (PropertyPointFEdit::*)(double);

    bool allEqual(int component) const;
    void showComponent(int component);
    void showMixedComponent(int component);
    void applyComponent(int component, double value);
    QDoubleSpinBox *boxOf(int component) const;
    PropertyPointF *pointAt(int index) const;

    static double componentOf(const QPointF &point, int component);
    static void setComponent(QPointF &point, int component, double value);
    static QDoubleSpinBox *createSpinBox(PropertyPointFEdit *receiver, int decimals, Slot slot,
                                         double minimum, double maximum);

    QPointer<QWidget> m_container;
    QDoubleSpinBox *m_xBox;
    QDoubleSpinBox *m_yBox;
    bool m_updating = false;
};
