#include <QUndoStack>
#include <QWidget>

// Uses a widget beside the undo stack: the check of what a library uses of
// Qt Widgets must refuse it.
void probeWidgetUse(QUndoStack *stack)
{
    stack->clear();
    QWidget().show();
}
