#pragma once

#include <QEvent>
#include <QString>

// The memory of the text-reporting spin boxes: the text last reported or
// set silently, compared after each key or mouse press.
class TextChangeReporter
{
public:
    // After a key or mouse press whose text differs from the last one: keeps
    // it and tells whether it is to be reported (an empty text never is).
    bool takeChangedText(const QEvent *event, const QString &text)
    {
        if (event->type() != QEvent::MouseButtonPress && event->type() != QEvent::KeyPress)
            return false;
        if (text == lastText)
            return false;
        lastText = text;
        return !lastText.isEmpty();
    }

    void forget() { lastText.clear(); }

    // Sets the value unless the box already shows it, without a report.
    template<typename Box, typename T> void setValueSilently(Box *box, T value)
    {
        if (!box->text().isEmpty() && box->value() == value)
            return;
        box->setValue(value);
        lastText = box->text();
    }

private:
    QString lastText;
};
