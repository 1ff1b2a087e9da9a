/*
 * Places a tool bar in a main window through its wrapper and checks the bar's lifetime, its button
 * captions, its missing tool tips and its spacers. The first two tests destroy window and wrapper
 * in either order, as both orders must work. The captions are tested first as plain text through
 * iconTextFor() and then on real buttons. Tests that need buttons use ToolBarWindow, which passes
 * each action through the wrapper and finds its button again.
 */
#include "gtoolbar.h"
#include "testmain.h"
#include "theme.h"

#include <QAction>
#include <QLayout>
#include <QMainWindow>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QToolTip>

class TestGToolBar : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void windowDestroyedBeforeTheToolBar();
    void toolBarDestroyedBeforeTheWindow();
    void iconTextFor_data();
    void iconTextFor();
    void buttonCaptionDropsTheMnemonicGroup();
    void buttonsNeverShowToolTips();
    void spacersSeparateGroups();
};

namespace {

QAction *actionWithToolTip(const QString &text, QObject *parent)
{
    auto *action = new QAction(text, parent);
    // Gives the action a tip that differs from its caption, so the tool tip test can recognise it.
    action->setToolTip(QStringLiteral("Writes the published files"));
    return action;
}

// A main window with a tool bar in place, as the application builds it.
struct ToolBarWindow
{
    // Both members exist by the time this body runs, so the bar can be added to the window here.
    ToolBarWindow() { toolBar.addToMainWindow(&window); }

    QAction *addAction(const QString &text)
    {
        // The window is the parent of the action, which therefore lives until the window is
        // destroyed.
        QAction *action = actionWithToolTip(text, &window);
        toolBar.addAction(action);
        return action;
    }
    QWidget *buttonFor(QAction *action) const { return toolBar.toolBar()->widgetForAction(action); }

    // Has to stay before toolBar, which receives its address. Members are destroyed in reverse
    // order, so the wrapper goes first and the window last.
    QMainWindow window;
    GToolBar toolBar{QStringLiteral("Toolbar"), &window};
};

// Sends the event straight to the widget, so no mouse and no hover delay are involved. The event
// needs the same point in widget and in screen coordinates.
void sendToolTipEvent(QWidget *widget)
{
    const QPoint position = widget->rect().center();
    QHelpEvent event(QEvent::ToolTip, position, widget->mapToGlobal(position));
    QApplication::sendEvent(widget, &event);
}

} // namespace

void TestGToolBar::initTestCase()
{
    updateThemeColors();
}

void TestGToolBar::windowDestroyedBeforeTheToolBar()
{
    auto *window = new QMainWindow;
    GToolBar toolBar(QStringLiteral("Toolbar"), window);
    toolBar.addToMainWindow(window);
    toolBar.addAction(actionWithToolTip(QStringLiteral("&Publish"), window));

    // Destroys the bar along with the window while the wrapper on the stack lives on, so the
    // wrapper must notice that its bar is gone.
    delete window;

    // The destructor at the end of the scope must not delete it again.
    QVERIFY(!toolBar.toolBar());
}

void TestGToolBar::toolBarDestroyedBeforeTheWindow()
{
    QMainWindow window;
    auto *toolBar = new GToolBar(QStringLiteral("Toolbar"), &window);
    toolBar->addToMainWindow(&window);
    // Fetched while the wrapper still exists. A QPointer becomes null by itself when its object is
    // destroyed, so it can be checked after the delete.
    QPointer<QToolBar> bar = toolBar->toolBar();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    delete toolBar;

    QVERIFY(bar.isNull());
    QVERIFY(window.findChildren<QToolBar *>().isEmpty());
}

// A group is an ampersand and one letter in round brackets. Text without one gives a null string;
// otherwise the group and a trailing ellipsis are dropped, so "Publish (&P)..." gives "Publish".
void TestGToolBar::iconTextFor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");

    QTest::newRow("no group") << QStringLiteral("&Publish") << QString();
    QTest::newRow("group and ellipsis") << QStringLiteral("Publish (&P)...") << "Publish";
    // Only the group is cut out and the spaces around it stay, which leaves two between the words.
    QTest::newRow("group inside") << QStringLiteral("Add (&A) body") << "Add  body";
    QTest::newRow("second ampersand") << QStringLiteral("Open (&&)...") << QString();
    QTest::newRow("two letters") << QStringLiteral("Open (&Op)...") << QString();
    // Once a group is found, an ampersand elsewhere in the text is dropped too.
    QTest::newRow("ampersand outside") << QStringLiteral("&Save (&S)") << "Save";
}

void TestGToolBar::iconTextFor()
{
    QFETCH(QString, text);
    QFETCH(QString, iconText);

    const QString result = GToolBar::iconTextFor(text);

    QCOMPARE(result, iconText);
    // A null and an empty QString compare equal, so the line above cannot tell them apart.
    QCOMPARE(result.isNull(), iconText.isNull());
}

void TestGToolBar::buttonCaptionDropsTheMnemonicGroup()
{
    ToolBarWindow fixture;
    QAction *grouped = fixture.addAction(QStringLiteral("Publish (&P)..."));
    QAction *plain = fixture.addAction(QStringLiteral("&Open..."));

    auto *groupedButton = qobject_cast<QToolButton *>(fixture.buttonFor(grouped));
    auto *plainButton = qobject_cast<QToolButton *>(fixture.buttonFor(plain));
    QVERIFY(groupedButton && plainButton);
    QCOMPARE(groupedButton->text(), QStringLiteral("Publish"));
    // This text has no group, so the button shows what Qt itself derives from the action: the text
    // without ampersand and dots.
    QCOMPARE(plainButton->text(), QStringLiteral("Open"));
    QCOMPARE(groupedButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

void TestGToolBar::buttonsNeverShowToolTips()
{
    ToolBarWindow fixture;
    QAction *action = fixture.addAction(QStringLiteral("&Publish"));
    // A plain button with the same action shows that tool tips do appear.
    auto *control = new QToolButton(&fixture.window);
    control->setDefaultAction(action);
    fixture.window.setCentralWidget(control);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));

    // The bar's button comes first, while no tip is on screen. After the control's tip has
    // appeared, this check could no longer tell whose it was.
    sendToolTipEvent(fixture.buttonFor(action));
    // Handles waiting events, so that a tip still on its way would be seen by the check.
    QCoreApplication::processEvents();
    QVERIFY(!QToolTip::isVisible());

    sendToolTipEvent(control);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), action->toolTip());
    // Tool tips are shared by the whole application, so this one is taken down before the next
    // test.
    QToolTip::hideText();
}

void TestGToolBar::spacersSeparateGroups()
{
    ToolBarWindow fixture;
    QAction *first = fixture.addAction(QStringLiteral("&New"));
    // With false the spacer is a gap of 50 pixels; with true, as below, it takes up the free width
    // and pushes what follows to the right end.
    fixture.toolBar.addSpacer(false);
    QAction *second = fixture.addAction(QStringLiteral("&Open"));
    fixture.toolBar.addSpacer(true);
    QAction *last = fixture.addAction(QStringLiteral("&Help"));
    fixture.window.resize(900, 300);
    fixture.window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&fixture.window));
    QToolBar *bar = fixture.toolBar.toolBar();
    QWidget *firstButton = fixture.buttonFor(first);
    QWidget *secondButton = fixture.buttonFor(second);
    QWidget *lastButton = fixture.buttonFor(last);

    // The bar reaches its final width only when the layout has run, so the positions below are
    // read after this wait.
    QTRY_COMPARE(bar->width(), fixture.window.width());
    // right() is the last pixel inside the button, so one more is subtracted to count the free
    // pixels: a button ending at 59 and the next starting at 120 leave 60. That fits a layout
    // spacing of 5, as 50 + 2 * 5 = 60.
    QCOMPARE(secondButton->x() - firstButton->geometry().right() - 1,
             50 + 2 * bar->layout()->spacing());
    // Only the bar's own margin and extension room lie right of the last button.
    QVERIFY(bar->width() - lastButton->geometry().right() < 40);
    QVERIFY(lastButton->x() - secondButton->geometry().right() > 400);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGToolBar)
#include "tst_gtoolbar.moc"
