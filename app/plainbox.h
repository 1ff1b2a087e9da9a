#pragma once

#include "boundedtext.h"

#include <QMessageBox>
#include <QString>

// A modal box with an OK button whose text, from outside, is shown as plain
// text within the limits of a message (showAsPlainText).
void showPlainBox(QWidget *window, QMessageBox::Icon icon, const QString &title,
                  const QString &text);
// The same for a text already bounded as it is to be shown, such as the
// lines of OutsideText::listed, which a message's caps would cut again.
void showPlainBox(QWidget *window, QMessageBox::Icon icon, const QString &title,
                  const BoundedText &text);
