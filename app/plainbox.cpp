/*
 * Shows blocking message boxes in two variants that differ in who bounds the text.
 */
#include "plainbox.h"

#include "plaintext.h"

void showPlainBox(QWidget *window, QMessageBox::Icon icon, const QString &title,
                  const QString &text)
{
    QMessageBox box(icon, title, text, QMessageBox::Ok, window);
    showAsPlainText(box);
    box.exec();
}

void showPlainBox(QWidget *window, QMessageBox::Icon icon, const QString &title,
                  const BoundedText &text)
{
    QMessageBox box(icon, title, text.text(), QMessageBox::Ok, window);
    // Without a set format, QMessageBox guesses and would render text that looks like HTML as rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}
