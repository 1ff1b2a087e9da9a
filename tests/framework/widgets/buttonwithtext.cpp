/*
 * Searches the parent's whole subtree, nested widgets included, and compares texts exactly, so a
 * mnemonic's ampersand counts.
 */
#include "buttonwithtext.h"

#include <QPushButton>

QPushButton *buttonWithText(const QWidget *parent, const QString &text)
{
    const QList<QPushButton *> buttons = parent->findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}
