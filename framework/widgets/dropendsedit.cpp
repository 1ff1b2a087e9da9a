#include "dropendsedit.h"

#include <QEvent>
#include <QWidget>

DropEndsEdit::DropEndsEdit(QWidget *field, std::function<void()> finishEdit)
    : QObject(field), m_finishEdit(std::move(finishEdit))
{
    field->installEventFilter(this);
}

DropEndsEdit::~DropEndsEdit() = default;

bool DropEndsEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Drop)
        return QObject::eventFilter(watched, event);
    m_finishEdit();
    // The field takes the drop here, so that its edit ends after it.
    watched->event(event);
    m_finishEdit();
    return true;
}
