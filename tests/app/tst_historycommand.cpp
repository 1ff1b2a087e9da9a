/*
 * Changes a real document through its setters and checks that an Undo and a Redo command over its
 * stack keep their enabled state and texts in step with it. Each test builds its own document, so
 * no steps carry over between them.
 */
#include "elementlistmodel.h"
#include "historycommand.h"
#include "madevalues.h"
#include "testmain.h"

#include <QTest>
#include <QUndoStack>

// The window's Undo and Redo over a document's undo stack.
class TestHistoryCommand : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void followsTheStack();
    void showsStepTextsAsTyped();
};

void TestHistoryCommand::followsTheStack()
{
    ElementListModel document;
    auto *undo = new HistoryCommand(HistoryCommand::Undo, document.undoStack(), &document);
    auto *redo = new HistoryCommand(HistoryCommand::Redo, document.undoStack(), &document);
    QCOMPARE(undo->objectName(), QStringLiteral("Edit.Undo"));
    QCOMPARE(redo->objectName(), QStringLiteral("Edit.Redo"));
    QCOMPARE(undo->shortcuts(), QKeySequence::keyBindings(QKeySequence::Undo));
    QCOMPARE(redo->shortcuts(), QKeySequence::keyBindings(QKeySequence::Redo));
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
    document.setExportFileName(madePath(QStringLiteral("out.json")));
    QVERIFY(undo->isEnabled());
    // Only the end is compared, which leaves the wording before the step's text open.
    QVERIFY(undo->text().endsWith(QStringLiteral("value change (exportFileName)")));
    undo->trigger();
    QVERIFY(document.exportFileName().isEmpty());
    QVERIFY(redo->isEnabled());
    redo->trigger();
    QCOMPARE(document.exportFileName(), QStringLiteral("out.json"));
    // The redo left one step to undo, so this shows that emptying the stack disables Undo again.
    document.clearUndoStack();
    QVERIFY(!undo->isEnabled());
    QVERIFY(!redo->isEnabled());
}

// A step's text may hold a name with "&": the commands show it as typed
// after each of two changes, an undo and a redo, and the steps keep it.
void TestHistoryCommand::showsStepTextsAsTyped()
{
    ElementListModel document;
    QUndoStack *stack = document.undoStack();
    auto *undo = new HistoryCommand(HistoryCommand::Undo, stack, &document);
    auto *redo = new HistoryCommand(HistoryCommand::Redo, stack, &document);
    const QString first = QStringLiteral("value change (Tom & Jerry)");
    const QString second = QStringLiteral("value change (R&D && more)");
    document.setValue(QStringLiteral("Tom & Jerry"), 1);
    // Unless one is set, QAction derives iconText() from text() with the mnemonic markers
    // stripped. A literal "&" must therefore be doubled in text(): "R&D && more" survives only as
    // "R&&D &&&& more".
    QCOMPARE(undo->iconText(), QStringLiteral("Undo ") + first);
    document.setValue(QStringLiteral("R&D && more"), 2);
    QCOMPARE(undo->iconText(), QStringLiteral("Undo ") + second);
    QCOMPARE(stack->text(0), first);
    QCOMPARE(stack->text(1), second);

    // Moves the stack directly, not through trigger(), so the commands must notice changes they
    // did not start. Step 0 is now next to undo, step 1 next to redo.
    stack->undo();
    QCOMPARE(undo->iconText(), QStringLiteral("Undo ") + first);
    QCOMPARE(redo->iconText(), QStringLiteral("Redo ") + second);
    stack->redo();
    // With nothing left to redo, the bare word remains, without a trailing space.
    QCOMPARE(redo->text(), QStringLiteral("Redo"));
    document.clearUndoStack();
    QCOMPARE(undo->text(), QStringLiteral("Undo"));
}

VELTRANE_TEST_WIDGETS_MAIN(TestHistoryCommand)
#include "tst_historycommand.moc"
