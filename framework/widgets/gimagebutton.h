#pragma once

#include <QToolButton>

// An icon-only tool button without frame or keyboard focus.
class GImageButton : public QToolButton
{
public:
    GImageButton(const QIcon &icon, QWidget *parent);
};
