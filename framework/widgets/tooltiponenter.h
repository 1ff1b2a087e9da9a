#pragma once

#include <QObject>

// Shows the watched widget's tool tip as soon as the pointer enters it,
// without the usual delay. The enter event still reaches the widget.
class ToolTipOnEnter : public QObject
{
public:
    explicit ToolTipOnEnter(QObject *watched);
    ~ToolTipOnEnter() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
};
