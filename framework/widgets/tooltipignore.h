#pragma once

#include <QObject>

// Keeps every tool tip away from the watched widget, even one its action
// supplies; all other events pass.
class ToolTipIgnore : public QObject
{
public:
    explicit ToolTipIgnore(QObject *watched);
    ~ToolTipIgnore() override;

    bool eventFilter(QObject *watched, QEvent *event) override;
};
