#pragma once

#include <QMessageBox>
#include <QString>

// A modal box with an OK button whose text, from outside, is shown as plain
// text within the limits of a message (showAsPlainText).
void showPlainBox(QWidget *window, QMessageBox::Icon icon, const QString &title,
                  const QString &text);
