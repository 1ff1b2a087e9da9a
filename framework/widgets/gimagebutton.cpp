#include "gimagebutton.h"

GImageButton::GImageButton(const QIcon &icon, QWidget *parent) : QToolButton(parent)
{
    setIcon(icon);
    setFocusPolicy(Qt::NoFocus);
    // Palette roles only, so the sheet needs no regeneration at a theme switch.
    setStyleSheet(QStringLiteral("QToolButton { background-color: transparent; border: 0 }"
                                 "QToolButton:hover { background-color: palette(light) }"));
}
