#pragma once

#include <QStringList>

class QWidget;

// Every shown label and combo box at or below root whose text is wider than
// the room its widget gives it, one line each: "CLASS NAME: TEXT (needs N,
// has M)". A combo box that is not editable is measured with every item, so
// a pick cannot cut one either; an editable one with the text it shows.
// Labels that wrap, show a picture or elide on purpose are left out.
QStringList clippedTexts(const QWidget *root);
