/*
 * Checks the undo stack together with BulkOperationScope, which gathers the changes made during
 * its lifetime into one macro. A bulk scope also raises the batch depth of the ChangeManager, and
 * notifications wait until the scope closes. The tests follow a group through closing, undo, redo,
 * cancelling, discarding, nesting and exceptions, and count commands and notifications at each
 * stage. The batch depth is shared by the whole process, so every scope has to bring it back, or
 * later tests would start from a wrong depth.
 */
#include "bulkoperationscope.h"
#include "changemanager.h"
#include "genericundocommand.h"
#include "glogserver.h"
#include "gproject.h"
#include "gundostack.h"
#include "propertydescriptionenum.h"
#include "propertyenum.h"
#include "propertyint.h"
#include "propertytestsupport.h"
#include "testmain.h"

#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Number of bulk scopes open at the moment; plain scopes do not count. It belongs to the
// ChangeManager singleton and not to a stack, so it carries over from one test to the next if a
// scope fails to restore it.
int batchDepth()
{
    return ChangeManager::instance()->batchDepth();
}

// A generic command that changes nothing and, when asked, does not count
// as a change of the document.
GenericUndoCommandBase *newMarker(bool modifiesDocument)
{
    // The command is returned without an owner; pushing it hands it to the stack.
    return new GenericUndoCommandBase(QStringLiteral("marker"), nullptr, -1, modifiesDocument);
}

// Both ints start at 0.
struct Fixture : TwoIntProperties<PropertyInt>
{
    Fixture() : TwoIntProperties(0) { }
};

using StackSteps = std::function<void(Fixture &)>;

} // namespace

Q_DECLARE_METATYPE(StackSteps)

class TestGUndoStack : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanTestPassesOverTransparentCommands_data();
    void cleanTestPassesOverTransparentCommands();
    void bulkScopeNotifiesOncePerGroup();
    void emptyScopesAreDiscardedOnRequest_data();
    void emptyScopesAreDiscardedOnRequest();
    void cancelledScopeLeavesNoTrace_data();
    void cancelledScopeLeavesNoTrace();
    void depthReturnsWhenAChangeRaises_data();
    void depthReturnsWhenAChangeRaises();
    void sharedScopeClosesWithItsLastHolder();
    void nestedScopesRefuseToThrowAway_data();
    void nestedScopesRefuseToThrowAway();
    void scopeAfterUndoneCommandsIsNotNested();
    void dumpListsDoneCommandsAndCleanIndex();
};

// The two flags differ only when the commands between the clean index and the current index leave
// the document unmodified. The first flag asks whether both indexes are equal, the second whether
// no modifying command lies between them.
void TestGUndoStack::cleanTestPassesOverTransparentCommands_data()
{
    QTest::addColumn<StackSteps>("steps");
    QTest::addColumn<bool>("clean");
    QTest::addColumn<bool>("cleanIgnoringTransparent");

    QTest::newRow("fresh") << StackSteps([](Fixture &) {}) << true << true;
    QTest::newRow("one change") << StackSteps([](Fixture &f) { f.a.setValue(1, "a"); }) << false
                                << false;
    QTest::newRow("one change undone") << StackSteps([](Fixture &f) {
        f.a.setValue(1, "a");
        f.stack->undo();
    }) << true << true;
    QTest::newRow("transparent command")
        << StackSteps([](Fixture &f) { f.stack->push(newMarker(false)); }) << false << true;
    // The clean index is 1 and the current index 3. Both commands in between are transparent, so
    // only the second flag is true.
    QTest::newRow("transparent commands after a clean change") << StackSteps([](Fixture &f) {
        f.a.setValue(1, "a");
        f.stack->setClean();
        f.stack->push(newMarker(false));
        f.stack->push(newMarker(false));
    }) << false << true;
    QTest::newRow("transparent then modifying") << StackSteps([](Fixture &f) {
        f.stack->push(newMarker(false));
        f.stack->push(newMarker(true));
    }) << false << false;
    // The current index 0 lies below the clean index 1, so the commands in between have to be
    // examined in this direction too.
    QTest::newRow("undone below a clean state") << StackSteps([](Fixture &f) {
        f.stack->push(newMarker(false));
        f.stack->setClean();
        f.stack->undo();
    }) << false << true;
    // Pushing 'b' deletes the undone command that led to the clean state. That state can no longer
    // be reached, so there is no range left to examine and both answers are false.
    QTest::newRow("clean state dropped") << StackSteps([](Fixture &f) {
        f.a.setValue(1, "a");
        f.stack->setClean();
        f.stack->undo();
        f.b.setValue(1, "b");
    }) << false << false;
    // A macro that is kept counts as a modification even though it has no children.
    QTest::newRow("empty macro kept") << StackSteps([](Fixture &f) {
        BulkOperationScope scope(f.stack, QStringLiteral("nothing done"), false);
    }) << false << false;
}

void TestGUndoStack::cleanTestPassesOverTransparentCommands()
{
    QFETCH(StackSteps, steps);
    QFETCH(bool, clean);
    QFETCH(bool, cleanIgnoringTransparent);
    Fixture fixture;
    steps(fixture);
    QCOMPARE(fixture.stack->isClean(), clean);
    QCOMPARE(fixture.stack->isCleanIgnoringTransparent(), cleanIgnoringTransparent);
}

void TestGUndoStack::bulkScopeNotifiesOncePerGroup()
{
    Fixture f;
    {
        BulkOperationScope scope(f.stack, QStringLiteral("both"), true);
        QCOMPARE(batchDepth(), 1);
        f.a.setValue(1, "a");
        // This change merges into the previous one of the same property, and the merged command
        // takes the later text. That is why the macro below has one child for 'a', named 'a
        // again'.
        f.a.setValue(2, "a again");
        f.b.setValue(1, "b");
        QCOMPARE(f.counter.total(), 0);
    }
    QCOMPARE(batchDepth(), 0);
    QCOMPARE(f.counter.count(&f.a), 1);
    QCOMPARE(f.counter.count(&f.b), 1);
    QCOMPARE(f.stack->count(), 1);
    const QUndoCommand *macro = f.stack->command(0);
    QCOMPARE(macro->text(), QStringLiteral("both"));
    // Four children: the start command, the merged change of 'a', the change of 'b' and the finish
    // command.
    QCOMPARE(macro->childCount(), 4);
    QCOMPARE(macro->child(0)->text(), QStringLiteral("start bulk operation"));
    QCOMPARE(macro->child(1)->text(), QStringLiteral("a again"));
    QCOMPARE(macro->child(3)->text(), QStringLiteral("finish bulk operation"));

    f.counter.reset();
    // Undo runs the children of a macro from last to first, so the start and finish commands are
    // met in reverse. The depth must still return to 0 and each property must notify once.
    f.stack->undo();
    QCOMPARE(f.a.value(), 0);
    QCOMPARE(f.b.value(), 0);
    QCOMPARE(f.counter.count(&f.a), 1);
    QCOMPARE(f.counter.count(&f.b), 1);
    QCOMPARE(batchDepth(), 0);

    f.counter.reset();
    f.stack->redo();
    QCOMPARE(f.a.value(), 2);
    QCOMPARE(f.counter.total(), 2);
    QCOMPARE(batchDepth(), 0);
}

// The last column is the number of macros the scope leaves behind. The start and finish commands
// of a bulk scope do not count as content, so an empty bulk scope can be discarded like a plain
// one.
void TestGUndoStack::emptyScopesAreDiscardedOnRequest_data()
{
    QTest::addColumn<bool>("bulk");
    QTest::addColumn<bool>("discardIfEmpty");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<int>("macros");

    QTest::newRow("bulk, empty, discarded") << true << true << false << 0;
    QTest::newRow("plain, empty, discarded") << false << true << false << 0;
    QTest::newRow("plain, empty, kept") << false << false << false << 1;
    QTest::newRow("bulk, empty, kept") << true << false << false << 1;
    QTest::newRow("bulk, changed, not empty") << true << true << true << 1;
    QTest::newRow("plain, changed, not empty") << false << true << true << 1;
}

void TestGUndoStack::emptyScopesAreDiscardedOnRequest()
{
    QFETCH(bool, bulk);
    QFETCH(bool, discardIfEmpty);
    QFETCH(bool, changed);
    QFETCH(int, macros);

    Fixture f;
    // An earlier command lies below the group, so that a discard which takes back too much would
    // show in the count, the text or the value of 'b'.
    f.b.setValue(5, "before");
    const int depth = batchDepth();
    {
        BulkOperationScope scope(f.stack, QStringLiteral("group"), bulk);
        // The request is made before any change and is acted on when the scope closes. A scope
        // that has received a change by then keeps its macro.
        if (discardIfEmpty)
            scope.discardIfEmpty();
        if (changed)
            f.a.setValue(1, "a");
    }
    QCOMPARE(batchDepth(), depth);
    QCOMPARE(f.stack->count(), 1 + macros);
    // Index and count are equal, so a discarded macro does not linger as something to redo.
    QCOMPARE(f.stack->index(), 1 + macros);
    QCOMPARE(f.stack->text(0), QStringLiteral("before"));
    QCOMPARE(f.a.value(), changed ? 1 : 0);
    QCOMPARE(f.b.value(), 5);
}

void TestGUndoStack::cancelledScopeLeavesNoTrace_data()
{
    QTest::addColumn<bool>("bulk");
    QTest::newRow("bulk") << true;
    QTest::newRow("plain") << false;
}

void TestGUndoStack::cancelledScopeLeavesNoTrace()
{
    QFETCH(bool, bulk);
    Fixture f;
    // The first two changes merge into one command that leaves 'b' at 6. The third one stays
    // separate because a stack does not merge into a command that ends at the clean index. After
    // the undo there are 2 commands with the index at 1.
    f.b.setValue(5, "kept");
    f.b.setValue(6, "to be redone");
    f.stack->setClean();
    f.b.setValue(7, "undone");
    f.stack->undo();
    QCOMPARE(f.stack->count(), 2);
    f.counter.reset();
    {
        // Opening the scope deletes the undone command, as any new command would. The count
        // therefore ends at 1 and not at 2, although the group itself is taken back.
        BulkOperationScope scope(f.stack, QStringLiteral("group"), bulk);
        f.a.setValue(1, "a");
        // The two changes merge, so taking them back is a single step. Without bulk that makes 2
        // notifications for the changes and 1 for the undo.
        f.a.setValue(2, "a");
        scope.cancel();
    }
    QCOMPARE(batchDepth(), 0);
    QCOMPARE(f.a.value(), 0);
    QCOMPARE(f.b.value(), 6);
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.stack->index(), 1);
    QVERIFY(!f.stack->canRedo());
    // Without bulk each change and the undo notify; with bulk the group is
    // delivered once in each direction.
    QCOMPARE(f.counter.count(&f.a), bulk ? 2 : 3);
    QCOMPARE(f.counter.count(&f.b), 0);
}

void TestGUndoStack::depthReturnsWhenAChangeRaises_data()
{
    QTest::addColumn<bool>("bulk");
    QTest::addColumn<bool>("shared");
    QTest::newRow("bulk on the call stack") << true << false;
    QTest::newRow("plain on the call stack") << false << false;
    QTest::newRow("bulk shared") << true << true;
}

void TestGUndoStack::depthReturnsWhenAChangeRaises()
{
    QFETCH(bool, bulk);
    QFETCH(bool, shared);

    // 'A' is the only element, so setting 'X' further down raises ErrorTypeConflict in the middle
    // of the group.
    PropertyDescriptionEnum description(QStringLiteral("mode"), QStringLiteral("Mode"), QString(),
                                        PropertyEnumElement("A", "a"));
    Fixture f;
    PropertyEnum mode(&f.project, &description);
    const int depth = batchDepth();
    const RaisedError raised = raisedBy([&] {
        // One of the two holders is filled in each row. Both live inside the lambda, so the
        // unwinding exception destroys the scope before the depth is compared.
        QSharedPointer<BulkOperationScope> heldScope;
        std::unique_ptr<BulkOperationScope> localScope;
        if (shared)
            heldScope = BulkOperationScope::create(f.stack, QStringLiteral("group"), bulk);
        else
            localScope.reset(new BulkOperationScope(f.stack, QStringLiteral("group"), bulk));
        f.a.setValue(1, "a");
        mode.setValue(PropertyEnumElement("X", "x"), QStringLiteral("mode"));
    });
    QCOMPARE(raised.className, QStringLiteral("ErrorTypeConflict"));
    QCOMPARE(batchDepth(), depth);
    // The change made before the error is kept in the macro, and closing the scope delivers its
    // notification once.
    QCOMPARE(f.counter.count(&f.a), 1);
    // The macro is closed: the stack takes top-level commands again.
    QCOMPARE(f.stack->count(), 1);
    f.b.setValue(1, "b");
    QCOMPARE(f.stack->count(), 2);
    // The first undo takes back 'b', the second the whole group with the change of 'a'.
    f.stack->undo();
    f.stack->undo();
    QCOMPARE(f.a.value(), 0);
    QCOMPARE(batchDepth(), depth);
}

void TestGUndoStack::sharedScopeClosesWithItsLastHolder()
{
    Fixture f;
    QSharedPointer<BulkOperationScope> first
        = BulkOperationScope::create(f.stack, QStringLiteral("group"), true);
    QSharedPointer<BulkOperationScope> second = first;
    f.a.setValue(1, "a");
    // The second pointer still holds the scope, so the batch stays open and nothing is delivered
    // yet.
    first.reset();
    QCOMPARE(batchDepth(), 1);
    QCOMPARE(f.counter.total(), 0);
    second.reset();
    QCOMPARE(batchDepth(), 0);
    QCOMPARE(f.counter.count(&f.a), 1);
    QCOMPARE(f.stack->count(), 1);
    QCOMPARE(f.stack->command(0)->childCount(), 3);
}

void TestGUndoStack::nestedScopesRefuseToThrowAway_data()
{
    QTest::addColumn<bool>("outerBulk");
    QTest::addColumn<bool>("innerBulk");
    QTest::addColumn<bool>("cancel");

    for (bool outerBulk : {true, false}) {
        for (bool innerBulk : {true, false}) {
            for (bool cancel : {true, false}) {
                // The tag is put together from the flags, for example "bulk outer, plain inner,
                // cancel". The three loops give 2 * 2 * 2 = 8 rows.
                const QByteArray name = QByteArray(outerBulk ? "bulk" : "plain") + " outer, "
                    + (innerBulk ? "bulk" : "plain") + " inner, "
                    + (cancel ? "cancel" : "discard if empty");
                QTest::newRow(name.constData()) << outerBulk << innerBulk << cancel;
            }
        }
    }
}

// Qt cannot take a closed macro back out of one that is still open, so the
// call that asks for it raises, and the inner scope then closes as usual:
// its changes stay in the outer macro and nothing is left half done.
void TestGUndoStack::nestedScopesRefuseToThrowAway()
{
    QFETCH(bool, outerBulk);
    QFETCH(bool, innerBulk);
    QFETCH(bool, cancel);

    Fixture f;
    const int depth = batchDepth();
    {
        BulkOperationScope outer(f.stack, QStringLiteral("outer"), outerBulk);
        QVERIFY(!outer.isNested());
        f.a.setValue(1, "a");
        {
            BulkOperationScope inner(f.stack, QStringLiteral("inner"), innerBulk);
            QVERIFY(inner.isNested());
            // A bulk scope adds 1 and a plain one 0: two bulk scopes give depth + 2, one bulk and
            // one plain give depth + 1.
            QCOMPARE(batchDepth(), depth + int(outerBulk) + int(innerBulk));
            if (cancel)
                f.b.setValue(1, "b");
            const RaisedError raised = raisedBy([&] {
                if (cancel)
                    inner.cancel();
                else
                    inner.discardIfEmpty();
            });
            QCOMPARE(raised.className, QStringLiteral("Error"));
        }
        QCOMPARE(batchDepth(), depth + int(outerBulk));
    }
    QCOMPARE(batchDepth(), depth);
    QCOMPARE(f.stack->count(), 1);
    const QUndoCommand *outerMacro = f.stack->command(0);
    // The change of 'a' and the inner macro make 2 children; a bulk outer scope adds its start and
    // finish commands for 4.
    QCOMPARE(outerMacro->childCount(), 2 + (outerBulk ? 2 : 0));
    // In a bulk outer macro the order is start, 'a', inner, finish, which puts the inner macro at
    // 2. Without the start command it moves down to 1.
    const QUndoCommand *innerMacro = outerMacro->child(outerBulk ? 2 : 1);
    QCOMPARE(innerMacro->text(), QStringLiteral("inner"));
    // Only the cancel rows change 'b'. A plain inner scope in a discard row thus leaves a macro
    // with no children, which stays because the request was refused.
    QCOMPARE(innerMacro->childCount(), (cancel ? 1 : 0) + (innerBulk ? 2 : 0));
    QCOMPARE(f.b.value(), cancel ? 1 : 0);

    f.counter.reset();
    f.stack->undo();
    QCOMPARE(f.a.value(), 0);
    QCOMPARE(f.b.value(), 0);
    QCOMPARE(f.counter.count(&f.a), 1);
    QCOMPARE(f.counter.count(&f.b), cancel ? 1 : 0);
    QCOMPARE(batchDepth(), depth);
}

// Two undone commands lie on the stack with the index at 0 when the second scope opens. They must
// not be mistaken for an open macro, or cancel() would raise.
void TestGUndoStack::scopeAfterUndoneCommandsIsNotNested()
{
    Fixture f;
    f.a.setValue(1, "a");
    {
        BulkOperationScope first(f.stack, QStringLiteral("first"), true);
        f.b.setValue(1, "b");
    }
    f.stack->undo();
    f.stack->undo();
    QCOMPARE(f.stack->count(), 2);
    {
        // Opening the scope drops both undone commands, so the count is 0 once the scope itself is
        // cancelled.
        BulkOperationScope scope(f.stack, QStringLiteral("second"), true);
        QVERIFY(!scope.isNested());
        f.b.setValue(2, "b");
        scope.cancel();
    }
    QCOMPARE(f.stack->count(), 0);
    QCOMPARE(f.a.value(), 0);
    QCOMPARE(f.b.value(), 0);
    QCOMPARE(batchDepth(), 0);
}

void TestGUndoStack::dumpListsDoneCommandsAndCleanIndex()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString logName = dir.filePath(QStringLiteral("log.txt"));
    GLogServer *server = GLogServer::instance();
    QVERIFY(server);
    // The log server is shared by the process, so its output is sent to a file in the temporary
    // directory only while the stack is being dumped.
    server->setLogFile(logName);

    Fixture f;
    f.a.setValue(1, "first");
    f.b.setValue(1, "second");
    // The change of 'b' lies in between, so this one does not merge with the first change of 'a'.
    // Its undo leaves two done commands, and the dump must not list the undone third.
    f.a.setValue(2, "undone");
    f.stack->undo();
    f.stack->dumpToLog();
    server->setLogFile(QString());

    QFile file(logName);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QStringList lines
        = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // A record has three fields parted by " | ": a word that may be empty, a number padded with
    // blanks to three places before the point and with three decimals, and a source padded to 32
    // characters. The text follows.
    static const QRegularExpression record(
        QStringLiteral("^(\\w*) \\| [ \\d]{2}\\d\\.\\d{3} \\| (.{32}) \\| (.*)$"));
    QStringList texts;
    for (const QString &line : lines) {
        const QRegularExpressionMatch match = record.match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        QCOMPARE(match.captured(2).trimmed(), QStringLiteral("GUndoStack"));
        texts << match.captured(3).trimmed();
    }
    // Each done command is listed with its position and quoted text. The clean index is 0 because
    // a new stack is clean at its start and setClean() was not called.
    QCOMPARE(texts, (QStringList {"-----", "0 \"first\"", "1 \"second\"", "clean index: 0"}));
}

VELTRANE_TEST_GUILESS_MAIN(TestGUndoStack)
#include "tst_gundostack.moc"
