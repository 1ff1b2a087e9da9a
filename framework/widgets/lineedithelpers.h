#pragma once

#include <QPalette>

class QColor;
class QLineEdit;
class QString;
class QWidget;

// Sizes a line edit to its expected text, measured in its own font: at least
// the short text, at most the long one, which also caps the length.
void setLineEditWidthForTexts(QLineEdit *edit, const QString &shortText, const QString &longText);
// Room for length letters "M" at most, for "MM" at least.
void setLineEditWidthForLength(QLineEdit *edit, int length);

// The Active Text colour of the widget's palette.
QColor textColor(QWidget *widget);
// Sets the Text colour of the widget's own palette for the group.
void setTextColor(QWidget *widget, const QColor &color,
                  QPalette::ColorGroup group = QPalette::Active);
// Drops the widget's own Text colour: the text takes the inherited one again,
// and so follows a light or dark switch of the application palette. A colour
// read at construction would stay in the old scheme.
void clearTextColor(QWidget *widget);
