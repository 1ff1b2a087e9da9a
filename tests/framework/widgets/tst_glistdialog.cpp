/*
 * Checks a GListDialog's form, button row, list and size, and the number exec() returns. The
 * layout tests reach into the form by object name or through form() and compare geometry, showing
 * the dialog first where a position depends on a finished layout. The exec() tests first hand a
 * handler to answerNextModal(), which then clicks a button or presses Escape while exec() is
 * blocking.
 */
#include "buttonwithtext.h"
#include "glistdialog.h"
#include "glistdialogform.h"
#include "modalanswer.h"
#include "outsidetext.h"
#include "testmain.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Turns a plain string into the bounded text that addItem() takes, using the limits for paths.
BoundedText line(const QString &text)
{
    return OutsideText::bounded(text, OutsideText::path);
}

// The three answers of the missing-sprite question.
void addSpriteButtons(GListDialog *dialog)
{
    // The ids start at 2, so no button's result can be mistaken for the 0 of Escape or for 1, the
    // value of QDialog::Accepted.
    dialog->addButton(QStringLiteral("Search..."), 2);
    dialog->addButton(QStringLiteral("Remove from project"), 3);
    dialog->addButton(QStringLiteral("Continue without sprite"), 4);
}

} // namespace

class TestGListDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void formCarriesItsNames();
    void buttonsSitRightInTheOrderAdded();
    void execReturnsThePressedButtonsId_data();
    void execReturnsThePressedButtonsId();
    void escapeReturnsZero();
    void itemsCannotBeSelected();
    void sizeGrowsWithTheItems();
};

void TestGListDialog::formCarriesItsNames()
{
    GListDialog dialog(nullptr, QStringLiteral("Missing sprites"),
                       QStringLiteral("These sprites were not found:"));
    QCOMPARE(dialog.objectName(), QStringLiteral("GListDialog"));
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Missing sprites"));
    QCOMPARE(dialog.findChild<QLabel *>(QStringLiteral("mLabel"))->text(),
             QStringLiteral("These sprites were not found:"));
    // Looked up by object name, so renaming a widget or layout in the form makes findChild()
    // return null and fails here.
    QVERIFY(dialog.findChild<QListWidget *>(QStringLiteral("mList")));
    QVERIFY(dialog.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout_2")));
    QVERIFY(dialog.findChild<QVBoxLayout *>(QStringLiteral("verticalLayout")));
    QVERIFY(dialog.findChild<QHBoxLayout *>(QStringLiteral("mButtonLayout")));
    QCOMPARE(dialog.form()->verticalLayout_2->spacing(), 10);
    QCOMPARE(dialog.size(), QSize(419, 225));
}

void TestGListDialog::buttonsSitRightInTheOrderAdded()
{
    GListDialog dialog(nullptr, QStringLiteral("t"), QStringLiteral("m"));
    dialog.addButton(QStringLiteral("Search..."), 2);
    // The smaller id is added second on purpose of the check below: places follow the order of the
    // calls, not the ids.
    dialog.addButton(QStringLiteral("Continue"), 1);
    dialog.resize(600, 225);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    QHBoxLayout *row = dialog.form()->mButtonLayout;
    // Three entries for two buttons, because a spacer sits at index 0 and pushes the buttons to
    // the right. spacerItem() returns null for anything that is not a spacer.
    QCOMPARE(row->count(), 3);
    QSpacerItem *spacer = row->itemAt(0)->spacerItem();
    QVERIFY(spacer);
    const QPushButton *search = buttonWithText(&dialog, QStringLiteral("Search..."));
    const QPushButton *next = buttonWithText(&dialog, QStringLiteral("Continue"));
    // At a width of 600 the spacer must take more than 200 pixels, so the spare room goes to it
    // and not to the buttons.
    QVERIFY(spacer->geometry().width() > dialog.width() / 3);
    QVERIFY(spacer->geometry().right() < search->x());
    QVERIFY(search->geometry().right() < next->x());
    QVERIFY(dialog.width() - next->geometry().right() < 30);
}

void TestGListDialog::execReturnsThePressedButtonsId_data()
{
    QTest::addColumn<QString>("pressed");
    QTest::addColumn<int>("result");
    QTest::newRow("first") << QStringLiteral("Search...") << 2;
    QTest::newRow("middle") << QStringLiteral("Remove from project") << 3;
    QTest::newRow("last") << QStringLiteral("Continue without sprite") << 4;
}

void TestGListDialog::execReturnsThePressedButtonsId()
{
    QFETCH(QString, pressed);
    QFETCH(int, result);
    GListDialog dialog(nullptr, QStringLiteral("t"), QStringLiteral("m"));
    addSpriteButtons(&dialog);
    dialog.addItem(line(QStringLiteral("sprites/hero.png")));

    // Has to be set up before exec(), which does not return until the dialog is closed.
    answerNextModal<GListDialog>(
        [pressed](GListDialog *shown) { buttonWithText(shown, pressed)->click(); });

    QCOMPARE(dialog.exec(), result);
}

void TestGListDialog::escapeReturnsZero()
{
    GListDialog dialog(nullptr, QStringLiteral("t"), QStringLiteral("m"));
    addSpriteButtons(&dialog);
    // Escape rejects a QDialog, and no button id takes part in the result.
    answerNextModal<GListDialog>(
        [](GListDialog *shown) { QTest::keyClick(shown, Qt::Key_Escape); });
    QCOMPARE(dialog.exec(), 0);
}

void TestGListDialog::itemsCannotBeSelected()
{
    GListDialog dialog(nullptr, QStringLiteral("t"), QStringLiteral("m"));
    dialog.addItem(line(QStringLiteral("one")));
    dialog.addItem(QIcon(), line(QStringLiteral("two")));
    QListWidget *list = dialog.form()->mList;
    QCOMPARE(list->count(), 2);
    QCOMPARE(list->selectionMode(), QAbstractItemView::NoSelection);
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // The click goes to the viewport because visualItemRect() gives viewport coordinates. Index 1
    // is the item added through the overload with an icon.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      list->visualItemRect(list->item(1)).center());
    QVERIFY(list->selectedItems().isEmpty());
}

void TestGListDialog::sizeGrowsWithTheItems()
{
    GListDialog dialog(nullptr, QStringLiteral("t"), QStringLiteral("m"));
    const QFontMetrics metrics = dialog.form()->mList->fontMetrics();
    const QString path = QStringLiteral("sprites/a.png");
    dialog.addItem(line(path));
    dialog.addItem(line(path));
    // Each item adds the font height plus 3 to a base of 149. With a font height of 17, two items
    // give 149 + 2 * 20 = 189, which is less than the 225 of a dialog without items, so the size
    // is computed anew and not merely enlarged.
    const int expectedHeight = 149 + 2 * (metrics.height() + 3);
    QCOMPARE(dialog.size(), QSize(metrics.horizontalAdvance(path) + 100, expectedHeight));

    dialog.addItem(line(QString(400, QLatin1Char('W'))));
    // The width is the text's width plus 100 up to a ceiling of 640, which a line this wide
    // reaches.
    QCOMPARE(dialog.width(), 640);
}

VELTRANE_TEST_WIDGETS_MAIN(TestGListDialog)
#include "tst_glistdialog.moc"
