#pragma once

class QColor;
class QLineEdit;
class QString;
class QWidget;

// Sizes a line edit to its expected text, measured in its own font: at least
// the short text, at most the long one, which also caps the length.
void setLineEditWidthForTexts(QLineEdit *edit, const QString &shortText, const QString &longText);
// Room for length letters "M" at most, for "MM" at least.
void setLineEditWidthForLength(QLineEdit *edit, int length);

// The Active Text colour of the widget's palette, read and set.
QColor textColor(QWidget *widget);
void setTextColor(QWidget *widget, const QColor &color);
