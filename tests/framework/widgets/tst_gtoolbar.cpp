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
    action->setToolTip(QStringLiteral("Writes the published files"));
    return action;
}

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

    delete window;

    // The destructor at the end of the scope must not delete it again.
    QVERIFY(!toolBar.toolBar());
}

void TestGToolBar::toolBarDestroyedBeforeTheWindow()
{
    QMainWindow window;
    auto *toolBar = new GToolBar(QStringLiteral("Toolbar"), &window);
    toolBar->addToMainWindow(&window);
    QPointer<QToolBar> bar = toolBar->toolBar();
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    delete toolBar;

    QVERIFY(bar.isNull());
    QVERIFY(window.findChildren<QToolBar *>().isEmpty());
}

void TestGToolBar::iconTextFor_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("iconText");

    QTest::newRow("no group") << QStringLiteral("&Publish") << QString();
    QTest::newRow("group and ellipsis") << QStringLiteral("Publish (&P)...") << "Publish";
    QTest::newRow("group inside") << QStringLiteral("Add (&A) body") << "Add  body";
    QTest::newRow("second ampersand") << QStringLiteral("Open (&&)...") << QString();
    QTest::newRow("two letters") << QStringLiteral("Open (&Op)...") << QString();
    QTest::newRow("ampersand outside") << QStringLiteral("&Save (&S)") << "Save";
}

void TestGToolBar::iconTextFor()
{
    QFETCH(QString, text);
    QFETCH(QString, iconText);

    const QString result = GToolBar::iconTextFor(text);

    QCOMPARE(result, iconText);
    QCOMPARE(result.isNull(), iconText.isNull());
}

void TestGToolBar::buttonCaptionDropsTheMnemonicGroup()
{
    QMainWindow window;
    GToolBar toolBar(QStringLiteral("Toolbar"), &window);
    toolBar.addToMainWindow(&window);
    QAction *grouped = actionWithToolTip(QStringLiteral("Publish (&P)..."), &window);
    QAction *plain = actionWithToolTip(QStringLiteral("&Open..."), &window);
    toolBar.addAction(grouped);
    toolBar.addAction(plain);

    auto *groupedButton = qobject_cast<QToolButton *>(toolBar.toolBar()->widgetForAction(grouped));
    auto *plainButton = qobject_cast<QToolButton *>(toolBar.toolBar()->widgetForAction(plain));
    QVERIFY(groupedButton && plainButton);
    QCOMPARE(groupedButton->text(), QStringLiteral("Publish"));
    QCOMPARE(plainButton->text(), QStringLiteral("Open"));
    QCOMPARE(groupedButton->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
}

void TestGToolBar::buttonsNeverShowToolTips()
{
    QMainWindow window;
    GToolBar toolBar(QStringLiteral("Toolbar"), &window);
    toolBar.addToMainWindow(&window);
    QAction *action = actionWithToolTip(QStringLiteral("&Publish"), &window);
    toolBar.addAction(action);
    // A plain button with the same action shows that tool tips do appear.
    auto *control = new QToolButton(&window);
    control->setDefaultAction(action);
    window.setCentralWidget(control);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    sendToolTipEvent(toolBar.toolBar()->widgetForAction(action));
    QCoreApplication::processEvents();
    QVERIFY(!QToolTip::isVisible());

    sendToolTipEvent(control);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), action->toolTip());
    QToolTip::hideText();
}

void TestGToolBar::spacersSeparateGroups()
{
    QMainWindow window;
    GToolBar toolBar(QStringLiteral("Toolbar"), &window);
    toolBar.addToMainWindow(&window);
    QAction *first = actionWithToolTip(QStringLiteral("&New"), &window);
    QAction *second = actionWithToolTip(QStringLiteral("&Open"), &window);
    QAction *last = actionWithToolTip(QStringLiteral("&Help"), &window);
    toolBar.addAction(first);
    toolBar.addSpacer(false);
    toolBar.addAction(second);
    toolBar.addSpacer(true);
    toolBar.addAction(last);
    window.resize(900, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QToolBar *bar = toolBar.toolBar();
    QWidget *firstButton = bar->widgetForAction(first);
    QWidget *secondButton = bar->widgetForAction(second);
    QWidget *lastButton = bar->widgetForAction(last);

    QTRY_COMPARE(bar->width(), window.width());
    QCOMPARE(secondButton->x() - firstButton->geometry().right() - 1,
             50 + 2 * bar->layout()->spacing());
    // Only the bar's own margin and extension room lie right of the last button.
    QVERIFY(bar->width() - lastButton->geometry().right() < 40);
    QVERIFY(lastButton->x() - secondButton->geometry().right() > 400);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGToolBar)
#include "tst_gtoolbar.moc"
