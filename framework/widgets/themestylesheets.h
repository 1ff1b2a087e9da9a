#pragma once

#include <QString>

// The fixed style-sheet generators of the framework's widgets and the
// application's windows. Sheets with literal lower-case hex colours (line-edit
// error, splitter, status bar) are regenerated at a light/dark switch when
// set through setThemedStyleSheet; the others refer to palette roles or rgba
// colours and are applied once.

QString comboPopupStyleSheet();
QString scrollAreaWithoutBorderStyleSheet();
QString scrollAreaBorderStyleSheet();
QString textEditBorderStyleSheet();
QString lineEditErrorStyleSheet();
QString emptyStyleSheet();
QString flatButtonStyleSheet();
QString flatHoverButtonStyleSheet();
QString splitterStyleSheet();
QString statusBarStyleSheet();
QString toolBarStyleSheet();
// The application sheet: tool tips, menus and the "border-top" property rule.
QString toolTipAndMenuStyleSheet();
