#pragma once

#include <QList>

class QKeySequence;
class QLabel;
class QLayout;
class QString;
class QWidget;

// Small helpers that the framework's widgets and the application's windows
// share. All of them run on the GUI thread only.

// True while the desktop prefers a dark look; asked anew at every call.
bool isDarkMode();

// Event filters, each parented to the widget it watches.
void installWheelEater(QWidget *widget);
void installShortcutOverrideEater(QWidget *widget);
// On the widget and on every descendant it has now; later ones get none.
void installToolTipOnEnter(QWidget *widget);
void installToolTipIgnore(QWidget *widget);

// A new plain widget under parent laying out the given widgets (second and
// third may be null) with the given spacing and all four margins.
QWidget *wrapInHBox(QWidget *parent, QWidget *first, QWidget *second, QWidget *third, int spacing,
                    int margin);
QWidget *wrapInVBox(QWidget *parent, QWidget *first, QWidget *second, QWidget *third, int spacing,
                    int margin);
QWidget *wrapRightAligned(QWidget *parent, QWidget *widget, int margin);
QWidget *wrapLeftAligned(QWidget *parent, QWidget *widget, int margin);

// The flagged directions expand (stretch 100), the others keep their minimum.
void setExpandingSizePolicy(QWidget *widget, bool horizontal, bool vertical);
void scaleFont(QWidget *widget, double factor);

// A label of "key|explanation" lines laid out as a two-column table.
QLabel *createHelpLabel(const QString &text, QWidget *parent);
QString helpLabelText(const QString &text);

// Gives the first columns of grid and form layouts one common width; null
// entries and other layouts are skipped.
void alignLabelColumns(const QList<QLayout *> &layouts);
void copyBuddyToolTips(QWidget *widget);

bool isInputWidget(QWidget *widget);
// One tab chain through the input widgets of the containers, in their order.
void setTabOrderForChildren(const QList<QWidget *> &containers);
// The first widget that takes focus, walking back along the focus chain from
// widget itself; null when one full turn of the chain finds none.
QWidget *previousFocusWidget(QWidget *widget);
// A widget-context shortcut owned by receiver, calling slot (a SLOT() text).
void addShortcut(QWidget *receiver, const QKeySequence &keys, const char *slot, bool alsoAmbiguous);
