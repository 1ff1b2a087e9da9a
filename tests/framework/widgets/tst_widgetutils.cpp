/*
 * Runs the widget helpers on real widgets and judges them by what Qt then does with an event, the
 * focus chain or a label's text. Slots ending in _data supply the rows for the slot of the same
 * name. The three event filter tests carry a row without the filter as a control: it shows that
 * the event has its usual effect in this setup, so that the filtered row proves something. Those
 * tests show their window and wait for it before they send an event, while the focus chain and
 * label tests need no visible window.
 */
#include "testmain.h"
#include "widgetutils.h"

#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QSpontaneKeyEvent>
#include <QToolButton>
#include <QToolTip>
#include <QVBoxLayout>

class TestWidgetUtils : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void wheelOverEatenSpinBoxScrollsTheArea_data();
    void wheelOverEatenSpinBoxScrollsTheArea();
    void shortcutOverrideEaterLetsShortcutsFire_data();
    void shortcutOverrideEaterLetsShortcutsFire();
    void toolTipsAreSuppressed_data();
    void toolTipsAreSuppressed();
    void tabOrderChainsNestedContainers();
    void previousFocusWidgetWalksBack_data();
    void previousFocusWidgetWalksBack();
    void helpLabelBuildsTable_data();
    void helpLabelBuildsTable();
};

namespace {

// The next widget along the focus chain that Tab would reach.
QWidget *nextTabStop(QWidget *widget)
{
    // The focus chain is a ring, so the walk ends back at the start at the latest. With no other
    // tab stop the widget itself is returned, not null. The focus policy alone decides; hidden or
    // disabled widgets are not skipped.
    QWidget *next = widget->nextInFocusChain();
    while (next != widget && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    return next;
}

// Rows shared by the wheel and the shortcut test, whose comparisons both take the flag as the
// expected outcome.
void addEatenRows()
{
    QTest::addColumn<bool>("eaten");
    QTest::newRow("eaten") << true;
    QTest::newRow("not eaten") << false;
}

} // namespace

void TestWidgetUtils::wheelOverEatenSpinBoxScrollsTheArea_data()
{
    addEatenRows();
}

void TestWidgetUtils::wheelOverEatenSpinBoxScrollsTheArea()
{
    QFETCH(bool, eaten);
    QScrollArea area;
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    auto *spinBox = new QSpinBox;
    // From 50 the value can move either way, so a wheel event that reaches the spin box must show.
    spinBox->setRange(0, 100);
    spinBox->setValue(50);
    layout->addWidget(spinBox);
    // Makes the content far taller than the 200 pixel area, which gives the vertical scroll bar a
    // range to move in. The layout is filled before setWidget, because the area takes the
    // content's size from it.
    layout->addSpacing(2000);
    area.setWidget(content);
    area.resize(200, 200);
    if (eaten)
        installWheelEater(spinBox);
    area.show();
    QVERIFY(QTest::qWaitForWindowExposed(&area));
    spinBox->setFocus();

    const QPoint inside = spinBox->rect().center();
    // One wheel notch downwards: the unfiltered spin box steps down from 50, and an area that
    // receives the event moves its bar away from 0.
    QWheelEvent wheel(inside, spinBox->mapToGlobal(inside), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    // Qt hands only wheel events from the window system on to the parents;
    // sendEvent would mark it as synthesised.
    QSpontaneKeyEvent::setSpontaneous(&wheel);
    qApp->notify(spinBox, &wheel);

    // The two results exclude each other: either the value stays at 50 and the area scrolls, or
    // the value changes and the bar stays at 0.
    QCOMPARE(spinBox->value() == 50, eaten);
    QCOMPARE(area.verticalScrollBar()->value() > 0, eaten);
}

void TestWidgetUtils::shortcutOverrideEaterLetsShortcutsFire_data()
{
    addEatenRows();
}

void TestWidgetUtils::shortcutOverrideEaterLetsShortcutsFire()
{
    QFETCH(bool, eaten);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *lineEdit = new QLineEdit;
    layout->addWidget(lineEdit);
    // Declared after the window, so it is destroyed first and leaves the window's children before
    // the window deletes them.
    QAction action(&window);
    // A plain letter is the contested case: a line edit claims printable keys through
    // ShortcutOverride, and the key is then typed instead of firing the shortcut.
    action.setShortcut(Qt::Key_A);
    window.addAction(&action);
    QSignalSpy triggered(&action, &QAction::triggered);
    if (eaten)
        installShortcutOverrideEater(lineEdit);
    window.show();
    // Window shortcuts fire in the active window, so both activation and focus have to be in place
    // before the key click.
    QApplication::setActiveWindow(&window);
    QVERIFY(QTest::qWaitForWindowActive(&window));
    lineEdit->setFocus();
    QTRY_VERIFY(lineEdit->hasFocus());

    QTest::keyClick(lineEdit, Qt::Key_A);

    // One key press has one effect: with the eater the action triggers once and the text stays
    // empty, without it "a" is typed.
    QCOMPARE(triggered.count(), eaten ? 1 : 0);
    QCOMPARE(lineEdit->text(), eaten ? QString() : QStringLiteral("a"));
}

void TestWidgetUtils::toolTipsAreSuppressed_data()
{
    QTest::addColumn<bool>("suppressed");
    QTest::newRow("suppressed over the tool bar") << true;
    QTest::newRow("shown without the filter") << false;
}

void TestWidgetUtils::toolTipsAreSuppressed()
{
    QFETCH(bool, suppressed);
    // The tool tip is shared by the whole application, so one left from earlier could be mistaken
    // for this row's result.
    QToolTip::hideText();
    QWidget bar;
    auto *layout = new QVBoxLayout(&bar);
    auto *button = new QToolButton;
    button->setToolTip(QStringLiteral("Add polygon"));
    layout->addWidget(button);
    // The filter goes on the bar but the event goes to the button inside it, so the row covers
    // tips of child widgets.
    if (suppressed)
        installToolTipIgnore(&bar);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));

    const QPoint inside = button->rect().center();
    QHelpEvent help(QEvent::ToolTip, inside, button->mapToGlobal(inside));
    QApplication::sendEvent(button, &help);

    // Absence is read at once after the synchronous sendEvent, while the control row polls until
    // the tip is up.
    if (suppressed)
        QVERIFY(QToolTip::text().isEmpty());
    else
        QTRY_COMPARE(QToolTip::text(), QStringLiteral("Add polygon"));
    QToolTip::hideText();
}

void TestWidgetUtils::tabOrderChainsNestedContainers()
{
    // Created so that the default chain runs first line edit, spin box,
    // nested check box; the panels' order puts the check box before the
    // second panel.
    QWidget window;
    auto *first = new QWidget(&window);
    new QLabel(QStringLiteral("Name"), first);
    auto *lineEdit = new QLineEdit(first);
    auto *second = new QWidget(&window);
    new QLabel(QStringLiteral("Count"), second);
    auto *spinBox = new QSpinBox(second);
    auto *nested = new QFrame(first);
    new QLabel(QStringLiteral("Sensor"), nested);
    auto *checkBox = new QCheckBox(nested);
    // Confirms the starting order; if the check box already came next, the call below would have
    // nothing to change.
    QCOMPARE(nextTabStop(lineEdit), spinBox);

    setTabOrderForChildren({first, second});

    QCOMPARE(nextTabStop(lineEdit), checkBox);
    QCOMPARE(nextTabStop(checkBox), spinBox);
}

void TestWidgetUtils::previousFocusWidgetWalksBack_data()
{
    QTest::addColumn<bool>("startFocusable");
    QTest::addColumn<bool>("anyFocusable");
    QTest::newRow("starts at the widget itself") << true << true;
    QTest::newRow("steps back over labels") << false << true;
    QTest::newRow("ends after one turn") << false << false;
}

void TestWidgetUtils::previousFocusWidgetWalksBack()
{
    QFETCH(bool, startFocusable);
    QFETCH(bool, anyFocusable);
    QWidget window;
    // The window is part of the focus ring too and must not count as a stop.
    window.setFocusPolicy(Qt::NoFocus);
    // The ring runs window, edit, label, start. Going back from start therefore meets the label
    // first, then edit.
    auto *edit = new QLineEdit(&window);
    if (!anyFocusable)
        edit->setFocusPolicy(Qt::NoFocus);
    new QLabel(QStringLiteral("a"), &window);
    auto *start = new QLineEdit(&window);
    if (!startFocusable)
        start->setFocusPolicy(Qt::NoFocus);

    // The start widget itself is the first candidate, then edit; with neither focusable the walk
    // comes round and yields null.
    QWidget *expected = startFocusable ? start : (anyFocusable ? edit : nullptr);
    QCOMPARE(previousFocusWidget(start), expected);
}

void TestWidgetUtils::helpLabelBuildsTable_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("rows");
    QTest::addColumn<int>("cells");
    // Each line becomes a row and each bar splits it into cells: two lines with one bar each give
    // 2 rows and 4 cells.
    QTest::newRow("two key lines") << QStringLiteral("Ctrl|zoom\nShift|pan") << 2 << 4;
    QTest::newRow("plain text") << QStringLiteral("Drop images here") << 1 << 1;
}

void TestWidgetUtils::helpLabelBuildsTable()
{
    QFETCH(QString, text);
    QFETCH(int, rows);
    QFETCH(int, cells);
    QWidget parent;
    const QLabel *label = createHelpLabel(text, &parent);
    QCOMPARE(label->property("type").toString(), QStringLiteral("helpLabel"));
    // Counts the literal tags, so a tag written with attributes would not be found. Equal counts
    // of opening and closing cell tags show that the cells are closed.
    QCOMPARE(label->text().count(QStringLiteral("<tr>")), rows);
    QCOMPARE(label->text().count(QStringLiteral("<td>")), cells);
    QCOMPARE(label->text().count(QStringLiteral("</td>")), cells);
}

VELTRANE_TEST_WIDGETS_MAIN(TestWidgetUtils)
#include "tst_widgetutils.moc"
