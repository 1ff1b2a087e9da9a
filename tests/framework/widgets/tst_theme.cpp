/*
 * Switches the colour scheme through an override and checks that palettes, colours and style
 * sheets follow. main() first runs one application object through a switch and destroys it, then
 * runs the tests on a second one, whose theme is set up in initTestCase(). Themed widgets register
 * a generator that is called at registration and, depending on the sheet, again at a switch. Tests
 * wrap generators in counters and compare the calls with the resulting sheets. Palette and scheme
 * are shared by the whole process, so init() returns to Light before each test, and tests that
 * change the palette put it back.
 */
#include "colorschemesource.h"
#include "gbasevalidatinglineedit.h"
#include "gcombobox.h"
#include "testmain.h"
#include "theme.h"
#include "themestylesheets.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QStyle>

#include <memory>

using Scheme = ColorSchemeSource::Scheme;
// Lets generators travel through test columns.
Q_DECLARE_METATYPE(StyleSheetGenerator)

class TestTheme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void messageAndLinkColoursFollowTheMode_data();
    void messageAndLinkColoursFollowTheMode();
    void hexSheetsRegenerateAtASwitch_data();
    void hexSheetsRegenerateAtASwitch();
    void registeringTwiceKeepsTheSecondGenerator();
    void destroyedWidgetIsDroppedUntouched();
    void paletteChangeWithoutFlipCallsNoGenerator();
    void switchInstallsTheModesPaletteFirst_data();
    void switchInstallsTheModesPaletteFirst();
    void darkPaletteHighlightTextFollowsLuminance_data();
    void darkPaletteHighlightTextFollowsLuminance();
    void secondApplicationFollowsASwitch();
    void secondInitChangesNothing();
    void validatingTextColoursFollowASwitch_data();
    void validatingTextColoursFollowASwitch();

private:
    // Calls of the application's style sheet generator since the last reset in init() or in a
    // test.
    int m_applicationSheets = 0;
};

namespace {

// The override takes effect before the call returns: tests read palettes and sheets right after it
// without running an event loop.
void setScheme(Scheme scheme)
{
    ColorSchemeSource::instance()->setOverride(scheme);
}

// Looks at the mode in force, so setting the result is a real flip.
Scheme otherScheme()
{
    return themeIsDark() ? Scheme::Light : Scheme::Dark;
}

// A generator that counts its calls.
StyleSheetGenerator counted(const StyleSheetGenerator &generator, std::shared_ptr<int> calls)
{
    // The counter is shared, so calls made through any copy of the returned generator show up in
    // the test's own pointer.
    return [generator, calls] {
        ++*calls;
        return generator();
    };
}

// Refuses the text "bad".
class RefusingLineEdit : public GBaseValidatingLineEdit
{
public:
    RefusingLineEdit() : GBaseValidatingLineEdit(nullptr) { }
    GValidationStateList validate(const QString &text) override
    {
        return text == QLatin1String("bad") ? makeValidationError(QStringLiteral("bad"))
                                            : GValidationStateList();
    }
};

} // namespace

void TestTheme::initTestCase()
{
    // Fixing the scheme before the theme is set up keeps the desktop's own setting from deciding
    // the first mode.
    setScheme(Scheme::Light);
    initApplicationTheme(qApp, [this] {
        ++m_applicationSheets;
        return toolTipAndMenuStyleSheet();
    });
    // Setting up the theme generates the application sheet once, without a switch.
    QCOMPARE(m_applicationSheets, 1);
    QVERIFY(!themeIsDark());
}

void TestTheme::init()
{
    setScheme(Scheme::Light);
    // Reset after the switch, because going back to Light from a dark test may itself have
    // generated a sheet.
    m_applicationSheets = 0;
}

void TestTheme::messageAndLinkColoursFollowTheMode_data()
{
    QTest::addColumn<Scheme>("scheme");
    // The third message colour equals the line edit's error colour in both modes.
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("link");
    QTest::addColumn<QString>("lineEditError");
    QTest::newRow("dark") << Scheme::Dark << QStringList {"#3d7999", "#615200", "#993d3d"}
                          << "#98c3ff"
                          << "#993d3d";
    QTest::newRow("light") << Scheme::Light << QStringList {"#daedf6", "#fcf8e4", "#f2dede"}
                           << "#094fd1"
                           << "#f2dede";
}

void TestTheme::messageAndLinkColoursFollowTheMode()
{
    QFETCH(Scheme, scheme);
    QFETCH(QStringList, messages);
    QFETCH(QString, link);
    QFETCH(QString, lineEditError);
    // init() has left Light, so this goes to Dark. The light row then makes a round trip and shows
    // that colours come back, while the dark row has already arrived.
    setScheme(otherScheme());
    setScheme(scheme);
    QCOMPARE(messageColors(), messages);
    QCOMPARE(linkColor(), link);
    QVERIFY(lineEditErrorStyleSheet().contains(lineEditError));
    // The argument selects the message colour by its index in messageColors().
    QVERIFY(helpBoxStyleSheet(2).contains(messages.at(2)));
    QVERIFY(helpBoxStyleSheet(2).contains(windowShade4()));
}

void TestTheme::hexSheetsRegenerateAtASwitch_data()
{
    QTest::addColumn<StyleSheetGenerator>("generator");
    QTest::addColumn<bool>("alwaysTrack");
    QTest::addColumn<bool>("regenerated");
    // A sheet is generated again at a switch if it contains a colour in lower-case hex, or if
    // tracking is forced. Sheets with rgba colours or palette roles are left alone.
    QTest::newRow("line-edit error")
        << StyleSheetGenerator(lineEditErrorStyleSheet) << false << true;
    QTest::newRow("status bar shades") << StyleSheetGenerator(statusBarStyleSheet) << false << true;
    QTest::newRow("tool bar rgba") << StyleSheetGenerator(toolBarStyleSheet) << false << false;
    QTest::newRow("palette roles") << StyleSheetGenerator(comboPopupStyleSheet) << false << false;
    // Same colour as the light error sheet, but in upper case, which does not count as a hex
    // colour for tracking.
    QTest::newRow("upper-case hex")
        << StyleSheetGenerator([] { return QStringLiteral("QLabel { color: #F2DEDE; }"); }) << false
        << false;
    // An empty sheet has no colour to detect, so only the alwaysTrack argument gets it called
    // again.
    QTest::newRow("empty, always tracked") << StyleSheetGenerator(emptyStyleSheet) << true << true;
}

void TestTheme::hexSheetsRegenerateAtASwitch()
{
    QFETCH(StyleSheetGenerator, generator);
    QFETCH(bool, alwaysTrack);
    QFETCH(bool, regenerated);
    QLabel widget;
    auto calls = std::make_shared<int>(0);
    setThemedStyleSheet(&widget, counted(generator, calls), alwaysTrack);
    QCOMPARE(*calls, 1);
    const QString lightSheet = widget.styleSheet();
    // Planting a foreign sheet shows whether the switch wrote to the widget: it survives exactly
    // when nothing was generated.
    widget.setStyleSheet(QStringLiteral("QLabel { margin: 1px; }"));

    setScheme(Scheme::Dark);
    // One call belongs to the registration, the second to the switch.
    QCOMPARE(*calls, regenerated ? 2 : 1);
    // The bare generator is used for the expected text so that this comparison does not raise the
    // count.
    QCOMPARE(widget.styleSheet(),
             regenerated ? generator() : QStringLiteral("QLabel { margin: 1px; }"));
    // The empty sheet is the same in both modes, so a difference can only be asked of the others.
    if (regenerated && !generator().isEmpty())
        QVERIFY(widget.styleSheet() != lightSheet);
    unsetThemedStyleSheet(&widget);
}

void TestTheme::registeringTwiceKeepsTheSecondGenerator()
{
    QLabel widget;
    auto firstCalls = std::make_shared<int>(0);
    auto secondCalls = std::make_shared<int>(0);
    setThemedStyleSheet(&widget, counted(lineEditErrorStyleSheet, firstCalls));
    setThemedStyleSheet(&widget, counted(splitterStyleSheet, secondCalls));

    setScheme(Scheme::Dark);
    // The first generator ran when it was registered and never again. The second ran at its
    // registration and at the switch, so the new entry replaced the old one instead of joining it.
    QCOMPARE(*firstCalls, 1);
    QCOMPARE(*secondCalls, 2);
    QCOMPARE(widget.styleSheet(), splitterStyleSheet());
    unsetThemedStyleSheet(&widget);
}

void TestTheme::destroyedWidgetIsDroppedUntouched()
{
    auto calls = std::make_shared<int>(0);
    auto *widget = new QLabel;
    // The guard becomes null when the label is deleted. A generator called after that would
    // dereference null, so a stale entry shows up as a crash or as a count above 1.
    QPointer<QLabel> guard(widget);
    setThemedStyleSheet(
        widget, counted([guard] { return guard->text() + lineEditErrorStyleSheet(); }, calls));
    delete widget;

    // Two switches make sure that at least one flip happens after the deletion and that the entry
    // stays dropped.
    setScheme(Scheme::Dark);
    setScheme(Scheme::Light);
    QCOMPARE(*calls, 1);
}

void TestTheme::paletteChangeWithoutFlipCallsNoGenerator()
{
    QLabel widget;
    auto calls = std::make_shared<int>(0);
    setThemedStyleSheet(&widget, counted(lineEditErrorStyleSheet, calls));
    const QPalette before = QApplication::palette();

    QPalette changed = before;
    // Still a light window colour, so the palette changes while the mode does not.
    changed.setColor(QPalette::Window, QColor(200, 180, 160));
    QApplication::setPalette(changed);
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(200, 180, 160));
    QCOMPARE(*calls, 1);
    QCOMPARE(m_applicationSheets, 0);

    // The application palette outlives the test, so later tests would otherwise start from this
    // colour.
    QApplication::setPalette(before);
    unsetThemedStyleSheet(&widget);
}

void TestTheme::switchInstallsTheModesPaletteFirst_data()
{
    QTest::addColumn<Scheme>("from");
    QTest::addColumn<Scheme>("to");
    QTest::addColumn<QColor>("window");
    QTest::addColumn<int>("shade1Factor");
    QTest::addColumn<int>("shade4Factor");
    // A darker() factor below 100 lightens. In dark mode the shades therefore rise from the
    // window's 50, to about 62 with factor 80 and 125 with factor 40, while light mode's 102 and
    // 150 darken.
    QTest::newRow("light to dark")
        << Scheme::Light << Scheme::Dark << QColor(50, 50, 50) << 80 << 40;
    QTest::newRow("dark to light")
        << Scheme::Dark << Scheme::Light
        << QApplication::style()->standardPalette().color(QPalette::Window) << 102 << 150;
}

void TestTheme::switchInstallsTheModesPaletteFirst()
{
    QFETCH(Scheme, from);
    QFETCH(Scheme, to);
    QFETCH(QColor, window);
    QFETCH(int, shade1Factor);
    QFETCH(int, shade4Factor);
    setScheme(from);
    QLabel widget;
    auto calls = std::make_shared<int>(0);
    setThemedStyleSheet(&widget, counted(statusBarStyleSheet, calls));
    // In the dark to light row the first setScheme() has already generated a sheet, which must not
    // be counted.
    m_applicationSheets = 0;

    setScheme(to);

    const QPalette palette = QApplication::palette();
    QCOMPARE(palette.color(QPalette::Window), window);
    QCOMPARE(palette.color(QPalette::ToolTipBase), palette.color(QPalette::Base));
    QCOMPARE(windowShade1(), window.darker(shade1Factor).name());
    QCOMPARE(windowShade4(), window.darker(shade4Factor).name());
    // windowShade4() is derived from the palette now installed. Finding it in the sheets proves
    // that the palette was in place before the generators ran; the other order would have baked in
    // the old mode's shade.
    QVERIFY(widget.styleSheet().contains(windowShade4()));
    QCOMPARE(m_applicationSheets, 1);
    QCOMPARE(*calls, 2);
    QVERIFY(qApp->styleSheet().contains(windowShade4()));
    unsetThemedStyleSheet(&widget);
}

void TestTheme::darkPaletteHighlightTextFollowsLuminance_data()
{
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("text");
    // Weighted as in the note below, yellow comes to about 0.87 and takes black text, while blue
    // comes to about 0.23 and takes white.
    QTest::newRow("bright yellow") << QColor(250, 230, 60) << QColor(Qt::black);
    QTest::newRow("dark blue") << QColor(20, 60, 160) << QColor(Qt::white);
    // 0.2126 + 0.7152 * 0.4 + 0.0722 * 0: a little below one half.
    QTest::newRow("just below half") << QColor(255, 102, 0) << QColor(Qt::white);
}

void TestTheme::darkPaletteHighlightTextFollowsLuminance()
{
    QFETCH(QColor, highlight);
    QFETCH(QColor, text);
    const QPalette before = QApplication::palette();
    QPalette platform = before;
    platform.setColor(QPalette::Highlight, highlight);
    // darkPalette() takes its highlight colour from the current application palette, so the colour
    // under test has to be installed first.
    QApplication::setPalette(platform);
    const QPalette dark = darkPalette();
    // Restored before the comparisons, because a failing QCOMPARE returns at once and would leave
    // the changed palette to the following tests.
    QApplication::setPalette(before);
    QCOMPARE(dark.color(QPalette::Highlight), highlight);
    QCOMPARE(dark.color(QPalette::HighlightedText), text);
    QCOMPARE(dark.color(QPalette::Window), QColor(50, 50, 50));
    QCOMPARE(dark.color(QPalette::ToolTipBase), dark.color(QPalette::Base));
}

void TestTheme::validatingTextColoursFollowASwitch_data()
{
    QTest::addColumn<Scheme>("from");
    QTest::addColumn<Scheme>("to");
    QTest::addColumn<bool>("comboBox");
    QTest::addColumn<bool>("invalid");
    // Two widgets, two states and two directions make eight rows.
    for (const bool comboBox : {false, true}) {
        for (const bool invalid : {false, true}) {
            const char *widget = comboBox ? "combo box" : "line edit";
            const char *state = invalid ? "invalid" : "valid";
            QTest::addRow("%s, %s, light to dark", widget, state)
                << Scheme::Light << Scheme::Dark << comboBox << invalid;
            QTest::addRow("%s, %s, dark to light", widget, state)
                << Scheme::Dark << Scheme::Light << comboBox << invalid;
        }
    }
}

// A text colour kept from the scheme the widget was built in showed black
// text on the dark base after a switch.
void TestTheme::validatingTextColoursFollowASwitch()
{
    QFETCH(Scheme, from);
    QFETCH(Scheme, to);
    QFETCH(bool, comboBox);
    QFETCH(bool, invalid);
    setScheme(from);
    RefusingLineEdit edit;
    GComboBox box(nullptr);
    box.setEditable(true);
    // Both cases end in a line edit, so the palette checks below are shared.
    QLineEdit *shown = comboBox ? box.lineEdit() : &edit;
    const QString text = invalid ? QStringLiteral("bad") : QStringLiteral("good");
    if (comboBox) {
        box.setEditText(QStringLiteral("x"));
        // The combo box gets its state from setError(), where an empty message means no error; its
        // text plays no part. The line edit gets its state from validating its text.
        box.setError(invalid ? QStringLiteral("bad") : QString());
    } else {
        edit.setText(text);
    }

    setScheme(to);
    // Guards the test itself: if both modes had the same text colour, a stale colour would pass
    // unnoticed.
    QVERIFY(QApplication::palette().color(QPalette::Text)
            != (to == Scheme::Dark ? lightPalette() : darkPalette()).color(QPalette::Text));
    const QColor expected
        = invalid ? QColor(Qt::red) : QApplication::palette().color(QPalette::Text);
    // The colour group is named because the widgets are never shown, so their current group need
    // not be the active one.
    QCOMPARE(shown->palette().color(QPalette::Active, QPalette::Text), expected);

    // Turning the state over after the switch checks the colour a widget returns to. A text colour
    // remembered from the first scheme would appear here when the error clears.
    if (comboBox)
        box.setError(invalid ? QString() : QStringLiteral("bad"));
    else
        edit.setText(invalid ? QStringLiteral("good") : QStringLiteral("bad"));
    const QColor flipped
        = invalid ? QApplication::palette().color(QPalette::Text) : QColor(Qt::red);
    QCOMPARE(shown->palette().color(QPalette::Active, QPalette::Text), flipped);
}

void TestTheme::secondApplicationFollowsASwitch()
{
    setScheme(Scheme::Dark);
    QVERIFY(themeIsDark());
    QCOMPARE(QApplication::palette().color(QPalette::Window), QColor(50, 50, 50));
    // The second application's sheet is generated exactly once per switch, so nothing registered
    // for the destroyed one runs along with it.
    QCOMPARE(m_applicationSheets, 1);
}

void TestTheme::secondInitChangesNothing()
{
    const QString sheet = qApp->styleSheet();
    // A theme is already set up, so this generator must be ignored. The count after the switch
    // shows that the one from initTestCase() is still in use.
    initApplicationTheme(qApp, [] { return QStringLiteral("QWidget { margin: 3px; }"); });
    QCOMPARE(qApp->styleSheet(), sheet);
    setScheme(Scheme::Dark);
    QCOMPARE(m_applicationSheets, 1);
}

// A first application object had the theme, followed a switch and is gone;
// the tests run on a second one, which must follow switches of its own.
int main(int argc, char *argv[])
{
    isolateTestEnvironment();
    {
        // The inner scope destroys this object before the next one is created, since Qt allows a
        // single application object at a time.
        QApplication first(argc, argv);
        initApplicationTheme(&first, toolTipAndMenuStyleSheet);
        // Leaves the scheme at Dark for the second application; initTestCase() sets Light before
        // it sets up the theme again.
        setScheme(Scheme::Dark);
    }
    QApplication app(argc, argv);
    TestTheme test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_theme.moc"
