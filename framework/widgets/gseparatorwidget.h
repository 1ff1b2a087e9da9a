#pragma once

#include <QWidget>

// A two-pixel horizontal rule, a dark row over a light one, both fading out
// towards the ends; it never grows taller than 2 pixels.
class GSeparatorWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GSeparatorWidget(QWidget *parent);

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
