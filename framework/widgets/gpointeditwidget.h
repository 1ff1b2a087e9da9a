#pragma once

#include <QPointF>
#include <QWidget>

class GDoubleSpinBox;

// Edits a point as two labelled GDoubleSpinBoxes; every change of either
// coordinate is reported as the whole point.
class GPointEditWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GPointEditWidget(QWidget *parent);

    GDoubleSpinBox *xBox() const { return xSpinBox; }
    GDoubleSpinBox *yBox() const { return ySpinBox; }

Q_SIGNALS:
    void pointChanged(QPointF p);

public Q_SLOTS:
    // Sets x, then y; a coordinate that does not change is left alone.
    void setPointF(QPointF p);
    void coordinateChanged();

private:
    GDoubleSpinBox *ySpinBox;
    GDoubleSpinBox *xSpinBox;
};
