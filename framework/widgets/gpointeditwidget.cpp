/*
 * Lays out two spin boxes side by side and turns a change of either one into a single signal that
 * carries both coordinates.
 */
#include "gpointeditwidget.h"

#include "gdoublespinbox.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
QLabel *coordinateLabel(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Minimum);
    return label;
}
} // namespace

// Members are built in the header's order, so the y box is created first; the layout alone puts x
// on the left.
GPointEditWidget::GPointEditWidget(QWidget *parent)
    : QWidget(parent), ySpinBox(new GDoubleSpinBox(this)), xSpinBox(new GDoubleSpinBox(this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(coordinateLabel(QStringLiteral("x:"), this));
    layout->addWidget(xSpinBox);
    layout->addWidget(coordinateLabel(QStringLiteral("y:"), this));
    layout->addWidget(ySpinBox);

    const auto changed = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    connect(xSpinBox, changed, this, &GPointEditWidget::coordinateChanged);
    connect(ySpinBox, changed, this, &GPointEditWidget::coordinateChanged);
}

void GPointEditWidget::setPointF(QPointF p)
{
    setDoubleSpinBoxValue(xSpinBox, p.x());
    setDoubleSpinBoxValue(ySpinBox, p.y());
}

// Drops the value the signal carries and reads both boxes: changing x from 1 to 3 with y at 2
// reports (3, 2).
void GPointEditWidget::coordinateChanged()
{
    Q_EMIT pointChanged(QPointF(xSpinBox->value(), ySpinBox->value()));
}
