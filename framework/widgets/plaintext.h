#pragma once

#include "outsidetext.h"

#include <QString>

class QMessageBox;

// Text from a file, the network or the user is never markup: a name holding
// "<img src=...>" would make a rich-text label read that file.

// Shows the box's text and informative text as typed, each within the
// limits of a message from outside (OutsideText::message). Call it after the
// informative text is set: the box makes that label only then.
void showAsPlainText(QMessageBox &box);
// The format of the informative text alone; Qt has no call for it. The same
// condition holds: the informative text is set already.
void setInformativeTextFormat(QMessageBox &box, Qt::TextFormat format);

// A tool tip that shows the text as typed, within OutsideText::toolTip. Qt
// guesses whether a tool tip is rich text, so a plain one is sent as escaped
// rich text.
QString plainToolTip(const QString &text);
// An action or menu text that shows the text as typed, within
// OutsideText::name: a single "&" would mark the next letter as the shortcut
// and vanish, so each is doubled.
QString plainActionText(const QString &text);
// Outside text for its place in a rich-text sentence: within the limits,
// every character shown as typed, each line break kept as one.
QString escapedOutsideText(const QString &text, const OutsideText::Limits &limits);
