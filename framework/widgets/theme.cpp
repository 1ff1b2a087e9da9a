/*
 * Keeps one process-wide record of the mode, the window colour with its four shades, and the
 * generators of registered widgets. initApplicationTheme fills it and ties palette and
 * colour-scheme changes to reapplyThemedStyleSheets, which compares the desktop's mode with the
 * cached one and, when they differ, renews palette, shades, application sheet and widget sheets in
 * that order. Generators read the cached values through themeIsDark and the shade functions, so
 * updateThemeColors has to run before them.
 */
#include "theme.h"

#include "colorschemesource.h"
#include "widgetutils.h"

#include <QApplication>
#include <QColor>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QStyle>
#include <QWidget>

namespace {

struct ThemedWidget
{
    // Turns null when the widget is destroyed, which is how a stale table entry is recognised.
    QPointer<QWidget> widget;
    StyleSheetGenerator generator;
};

struct ThemeState
{
    bool isDark = false;
    QColor windowColor;
    QString shades[4];
    StyleSheetGenerator applicationGenerator;
    // Each application object has its own colour-scheme source to follow.
    QPointer<QApplication> application;
    // Installing the new mode's palette sends a palette change of its own.
    bool reapplying = false;
    // The key is a bare address that may outlive its widget: it serves for lookup only, and the
    // widget itself is reached through the entry's QPointer.
    QHash<QWidget *, ThemedWidget> themedWidgets;
};

ThemeState &theme()
{
    static ThemeState state;
    return state;
}

// A plain QApplication announces no palette change; the theme then watches
// its palette-change event instead.
class PaletteChangeFilter : public QObject
{
public:
    explicit PaletteChangeFilter(QObject *application) : QObject(application) { }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A filter on the application object also sees events meant for other objects, hence the
        // comparison with the parent.
        if (watched == parent() && event->type() == QEvent::ApplicationPaletteChange)
            reapplyThemedStyleSheets();
        return QObject::eventFilter(watched, event);
    }
};

// Follows the framework application's own palette-change signal.
class PaletteChangeFollower : public QObject
{
    Q_OBJECT

public:
    explicit PaletteChangeFollower(QObject *application) : QObject(application) { }

public Q_SLOTS:
    // The string-based connect in initApplicationTheme needs a named slot on a QObject; a free
    // function cannot be its target.
    void reapply() { reapplyThemedStyleSheets(); }
};

// QColor::darker factors per shade: below 100 lightens, so dark mode's
// shades grow lighter and light mode's darker.
constexpr int darkShadeFactors[4] = {80, 70, 50, 40};
constexpr int lightShadeFactors[4] = {102, 105, 115, 150};

// Luminance weights of sRGB; a highlight above half takes black text.
constexpr qreal redWeight = 0.2126;
constexpr qreal greenWeight = 0.7152;
constexpr qreal blueWeight = 0.0722;
constexpr qreal brightHighlight = 0.5;

QPalette withToolTipBaseFromBase(QPalette palette)
{
    palette.setColor(QPalette::ToolTipBase, palette.color(QPalette::Base));
    return palette;
}

// Sets the role in all colour groups at once, so an override for the Disabled group has to come
// after it.
void setSolid(QPalette &palette, QPalette::ColorRole role, const QColor &color)
{
    palette.setBrush(role, QBrush(color));
}

void setSolid(QPalette &palette, QPalette::ColorGroup group, QPalette::ColorRole role,
              const QColor &color)
{
    palette.setBrush(group, role, QBrush(color));
}

} // namespace

// The palette hooks are children of the application object and the colour-scheme connection has it
// as context, so all of them end with it.
void initApplicationTheme(QApplication *application, const StyleSheetGenerator &generator)
{
    ThemeState &state = theme();
    if (state.application == application)
        return;
    state.application = application;
    // Light mode keeps the current application palette apart from the tool tip base. The palette
    // must be in place before the shades are computed and the generator runs, and it is set before
    // the hooks exist, so it causes no reapply.
    QApplication::setPalette(isDarkMode() ? darkPalette()
                                          : withToolTipBaseFromBase(QApplication::palette()));
    updateThemeColors();
    state.applicationGenerator = generator;
    application->setStyleSheet(state.applicationGenerator());
    // The framework application announces every palette change itself; the
    // widget library knows it only by its signal.
    if (application->metaObject()->indexOfSignal("paletteChanged()") >= 0)
        QObject::connect(application, SIGNAL(paletteChanged()),
                         new PaletteChangeFollower(application), SLOT(reapply()));
    else
        application->installEventFilter(new PaletteChangeFilter(application));
    // A portal switch brings no palette change in Qt 5; the mode check makes
    // the second call of a switch that does harmless.
    QObject::connect(ColorSchemeSource::instance(), &ColorSchemeSource::schemeChanged, application,
                     &reapplyThemedStyleSheets);
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor disabledText(127, 127, 127);
    setSolid(palette, QPalette::Window, QColor(50, 50, 50));
    setSolid(palette, QPalette::WindowText, Qt::white);
    setSolid(palette, QPalette::Disabled, QPalette::WindowText, disabledText);
    setSolid(palette, QPalette::Base, QColor(20, 20, 20));
    setSolid(palette, QPalette::AlternateBase, QColor(60, 60, 60));
    // Reads the Base colour just set above, so it has to stay below that line.
    setSolid(palette, QPalette::ToolTipBase, palette.color(QPalette::Base));
    setSolid(palette, QPalette::ToolTipText, QColor(200, 200, 200));
    setSolid(palette, QPalette::Light, QColor(34, 34, 34));
    setSolid(palette, QPalette::Midlight, QColor(49, 49, 49));
    setSolid(palette, QPalette::Button, QColor(64, 64, 64));
    setSolid(palette, QPalette::Mid, QColor(89, 89, 89));
    setSolid(palette, QPalette::Dark, QColor(114, 114, 114));
    setSolid(palette, QPalette::Shadow, QColor(200, 200, 200));
    // The highlight is inherited, not set here, so its text colour follows its brightness. A
    // highlight of (42, 130, 218) gives 0.035 + 0.365 + 0.062 = 0.46 and takes white text; pure
    // yellow gives 0.93 and takes black.
    const QColor highlight = palette.color(QPalette::Highlight);
    const qreal luminance = redWeight * highlight.redF() + greenWeight * highlight.greenF()
        + blueWeight * highlight.blueF();
    setSolid(palette, QPalette::HighlightedText,
             luminance > brightHighlight ? Qt::black : Qt::white);
    setSolid(palette, QPalette::Link, QColor(42, 130, 218));
    setSolid(palette, QPalette::Text, Qt::white);
    setSolid(palette, QPalette::Disabled, QPalette::Text, disabledText);
    setSolid(palette, QPalette::ButtonText, Qt::white);
    setSolid(palette, QPalette::Disabled, QPalette::ButtonText, disabledText);
    return palette;
}

QPalette lightPalette()
{
    // Starts from the style and not from the application palette, which may still be the dark one
    // when a switch to light begins.
    return withToolTipBaseFromBase(QApplication::style()->standardPalette());
}

void updateThemeColors()
{
    ThemeState &state = theme();
    state.isDark = isDarkMode();
    state.windowColor = QApplication::palette().color(QPalette::Window);
    const int *factors = state.isDark ? darkShadeFactors : lightShadeFactors;
    // The factor divides the brightness: a light window of grey 240 with factor 150 gives 160, the
    // dark window of grey 50 with factor 40 gives 125. The name is a lower-case hex colour, the
    // form setThemedStyleSheet looks for.
    for (int i = 0; i < 4; ++i)
        state.shades[i] = state.windowColor.darker(factors[i]).name();
}

void reapplyThemedStyleSheets()
{
    ThemeState &state = theme();
    const bool dark = isDarkMode();
    // The cached mode is still the old one while the palette is being set, so the mode comparison
    // alone would let the nested palette change in; the flag stops it.
    if (!state.application || state.reapplying || dark == state.isDark)
        return;
    state.reapplying = true;
    struct Reset
    {
        // Runs on every way out, also when a generator throws; a flag left set would block all
        // later switches.
        ~Reset() { theme().reapplying = false; }
    } reset;

    // The palette goes first: the shades and sheets are derived from it.
    QApplication::setPalette(dark ? darkPalette() : lightPalette());
    updateThemeColors();
    qApp->setStyleSheet(QString());
    qApp->setStyleSheet(state.applicationGenerator());

    // A copy of the keys, each looked up afresh, because a generator may register or remove
    // widgets while the loop runs.
    const QList<QWidget *> keys = state.themedWidgets.keys();
    for (QWidget *key : keys) {
        const auto entry = state.themedWidgets.find(key);
        if (entry == state.themedWidgets.end())
            continue;
        if (!entry->widget) {
            state.themedWidgets.erase(entry);
            continue;
        }
        // The copy keeps the function object alive during the call even if its table entry is
        // replaced or removed.
        const StyleSheetGenerator generator = entry->generator;
        entry->widget->setStyleSheet(generator());
    }
}

// A registered generator runs again at later switches, so whatever it captures must stay valid as
// long as the registration.
void setThemedStyleSheet(QWidget *widget, const StyleSheetGenerator &generator, bool alwaysTrack)
{
    // Only the character after the # is tested: #3d7999 matches by its digit, #F2DEDE does not.
    // The sheet tested is that of the current mode, so a generator with hex colours in the other
    // mode only needs alwaysTrack.
    static const QRegularExpression lowerCaseHexColor(QStringLiteral("#[0-9a-f]"));
    const QString sheet = generator();
    widget->setStyleSheet(sheet);
    if (alwaysTrack || lowerCaseHexColor.match(sheet).hasMatch())
        theme().themedWidgets.insert(widget, ThemedWidget {widget, generator});
}

void unsetThemedStyleSheet(QWidget *widget)
{
    widget->setStyleSheet(QString());
    theme().themedWidgets.remove(widget);
}

bool themeIsDark()
{
    return theme().isDark;
}

QString windowShade1()
{
    return theme().shades[0];
}

QString windowShade2()
{
    return theme().shades[1];
}

QString windowShade3()
{
    return theme().shades[2];
}

QString windowShade4()
{
    return theme().shades[3];
}

// The position in the list is the message level that helpBoxStyleSheet uses as its index.
QStringList messageColors()
{
    if (themeIsDark())
        return {QStringLiteral("#3d7999"), QStringLiteral("#615200"), QStringLiteral("#993d3d")};
    return {QStringLiteral("#daedf6"), QStringLiteral("#fcf8e4"), QStringLiteral("#f2dede")};
}

QString helpBoxStyleSheet(int level)
{
    const QStringList colors = messageColors();
    // In light mode level 2 gives #f2dede, while -1 or 3 falls back to the first entry, #daedf6.
    const QString background
        = level >= 0 && level < colors.size() ? colors.at(level) : colors.first();
    return QStringLiteral("GHelpBox { background: %1; border-top: 1px solid %2 }")
        .arg(background, windowShade4());
}

QString linkColor()
{
    return themeIsDark() ? QStringLiteral("#98c3ff") : QStringLiteral("#094fd1");
}

#include "theme.moc"
