#pragma once

class QWidget;

// Ends the edit that the widget with the keyboard focus still holds, as
// leaving it would: a line edit, a spin box or an item view's editor commits
// what it shows. The widget keeps the focus when it is still shown
// afterwards. With a window given, only a focus inside that window counts.
// Nothing happens while no widget has the focus.
void finishOpenEdit(const QWidget *window = nullptr);
