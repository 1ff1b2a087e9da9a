/*
 * Returns style-sheet text for widgets, windows and the application. Some sheets are constant and
 * leave their colours to palette roles, which Qt resolves for the widget; others insert the mode
 * or the window shades cached by the theme, as they stand at the moment of the call. Those need
 * updateThemeColors to have run, since the shades are empty before it.
 */
#include "themestylesheets.h"

#include "theme.h"

QString comboPopupStyleSheet()
{
    return QStringLiteral("QComboBox QAbstractItemView { background: palette(button); border: 1px "
                          "solid palette(dark); }QToolTip { padding: 4px; }");
}

QString scrollAreaWithoutBorderStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: none }");
}

QString scrollAreaBorderStyleSheet()
{
    return QStringLiteral("QAbstractScrollArea { border: 1px solid palette(dark); }");
}

QString textEditBorderStyleSheet()
{
    return QStringLiteral("QTextEdit { border: 1px solid palette(dark); }");
}

QString lineEditErrorStyleSheet()
{
    // The same pair of colours as the error entry of messageColors, written out again here; a
    // change to one does not reach the other.
    return themeIsDark() ? QStringLiteral("QLineEdit { background-color: #993d3d; }")
                         : QStringLiteral("QLineEdit { background-color: #f2dede; }");
}

QString emptyStyleSheet()
{
    return QString();
}

QString flatButtonStyleSheet()
{
    return QStringLiteral("QPushButton, QToolButton { border: 0; padding: 0 }"
                          "QPushButton:pressed, QToolButton:pressed { background:palette(dark) }"
                          "QPushButton:checked, QToolButton:checked { background:palette(dark) }");
}

QString flatHoverButtonStyleSheet()
{
    // The hover rule comes first on purpose: among equally specific rules the later one wins, so a
    // pressed or checked button keeps its dark background under the pointer.
    return QStringLiteral("QPushButton:hover, QToolButton:hover { background:palette(light) }")
        + flatButtonStyleSheet();
}

QString splitterStyleSheet()
{
    // The inserted shade is a lower-case hex colour, which is what gets this sheet registered by
    // setThemedStyleSheet.
    return QStringLiteral(
               "QSplitter { width: 2px; height: 2px }QSplitter::handle { background: %1; }")
        .arg(windowShade4());
}

QString statusBarStyleSheet()
{
    return QStringLiteral("QStatusBar::item { border: 0px }QStatusBar { border-top: 1px solid %1; "
                          "background: %2; }")
        .arg(windowShade4(), windowShade2());
}

QString toolBarStyleSheet()
{
    // The colours depend on the mode but are written as rgba, without a #, so setThemedStyleSheet
    // tracks this sheet only with alwaysTrack. White tints lighten a dark bar and black ones
    // darken a light bar, growing stronger from hover to pressed to the checked border.
    const bool dark = themeIsDark();
    return QStringLiteral(
               "QToolBar { border-bottom: none; }QToolButton { padding: 0px 2px 0px 2px; margin: "
               "0px 0px 1px 0px; border: 1px solid transparent; border-radius: 4px; }"
               "QToolButton:hover { background-color: %1; }QToolButton:pressed { "
               "background-color: %2; }QToolButton:checked { background-color: %2; "
               "border-color: %3; }")
        .arg(dark ? QStringLiteral("rgba(255, 255, 255, 0.06)")
                  : QStringLiteral("rgba(0, 0, 0, 0.04)"),
             dark ? QStringLiteral("rgba(255, 255, 255, 0.11)")
                  : QStringLiteral("rgba(0, 0, 0, 0.07)"),
             dark ? QStringLiteral("rgba(255, 255, 255, 0.16)")
                  : QStringLiteral("rgba(0, 0, 0, 0.13)"));
}

QString toolTipAndMenuStyleSheet()
{
    // The numbers, not the order in the text, pick the arguments: %1 is the menu separator's
    // shade, %2 the line around tool tips and above widgets with the border-top property.
    return QStringLiteral(
               "QToolTip { color:palette(tooltip-text); background-color: palette(tooltip-base); "
               "border: 1px solid %2; }QMenu { background-color: palette(window); border: 1px "
               "solid palette(dark); padding: 3px 0px 3px 0px; }QMenu::item { margin: 0px 3px 0px "
               "3px; padding: 4px 12px 4px 14px; border: none; }QMenu::item:selected { "
               "background-color: palette(highlight); color: palette(highlighted-text) }"
               "QMenu::icon { padding: 8px; }QMenu::separator { height: 0px; border-bottom: 1px "
               "solid %1; margin: 2px 3px 2px 3px; }QWidget[border-top=true] { border-top: 1px "
               "solid %2; }")
        .arg(windowShade3(), windowShade4());
}
