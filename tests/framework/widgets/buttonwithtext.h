#pragma once

class QPushButton;
class QString;
class QWidget;

// The first push button below the parent that carries the text, or null.
QPushButton *buttonWithText(const QWidget *parent, const QString &text);
