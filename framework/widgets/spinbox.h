#pragma once

#include "textchangereporter.h"

#include <QSpinBox>

// An integer spin box that reports the text the user produced with keys or
// clicks once per change (textChanged); the program's own changes can be made
// silently. Ignores the wheel and leaves the window's shortcut keys to it.
class SpinBox : public QSpinBox
{
    Q_OBJECT

public:
    explicit SpinBox(QWidget *parent);

    bool event(QEvent *event) override;
    void clear() override;
    void setValueSilently(int value);

Q_SIGNALS:
    void textChanged(const QString &text);

private:
    TextChangeReporter reporter;
};
