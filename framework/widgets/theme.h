#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

#include <functional>

class QApplication;
class QWidget;

// Produces a widget's style sheet for the current light or dark mode; it may
// carry bound values.
using StyleSheetGenerator = std::function<QString()>;

// The program's light or dark look: the palette, four shades of the window
// colour, the application style sheet and the sheets of registered widgets,
// all regenerated when the desktop switches mode. Mode-dependent values read
// the mode cached at the last update, not the desktop's current setting.
// GUI thread only; an empty generator throws std::bad_function_call.

// Once per application object: palette, shades, application sheet and the
// hooks that follow a desktop switch. Later calls for the same object change
// nothing; a later application object is set up anew.
void initApplicationTheme(QApplication *application, const StyleSheetGenerator &generator);

// The dark palette, built on a copy of the application's palette.
QPalette darkPalette();
// The light palette, built on the style's standard one.
QPalette lightPalette();

// Caches the mode and derives the shades from the application palette.
void updateThemeColors();
// After a mode switch: the mode's palette, the shades, the application sheet
// and every registered widget's sheet, each generator once. Nothing happens
// while the mode is unchanged.
void reapplyThemedStyleSheets();

// Applies the generated sheet; a sheet with a lower-case hex colour (or
// alwaysTrack) keeps the widget registered for regeneration at a switch.
void setThemedStyleSheet(QWidget *widget, const StyleSheetGenerator &generator,
                         bool alwaysTrack = false);
void unsetThemedStyleSheet(QWidget *widget);

bool themeIsDark();
// Hover, base, separator and line shades of the window colour; empty before
// the first update.
QString windowShade1();
QString windowShade2();
QString windowShade3();
QString windowShade4();

// Information, warning and error background colours of the current mode.
QStringList messageColors();
// level 0 information, 1 warning, 2 error; any other level is information.
QString helpBoxStyleSheet(int level);
QString linkColor();
