/*
 * Drives a document's undo stack through adding, deleting and changing bodies and fixtures, and
 * checks the rows, redisplay signals, modified flag and object lifetimes that result. A fresh
 * document is made before each test function or data row and dropped after it, while the exporter
 * is loaded once. The ownership tests turn strings of one-letter steps into calls on the document,
 * destroy it, and then expect the two live counters to be back at zero. Those counters are shared
 * by the whole program, so they are reset together with each new document.
 */
#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "heldvalues.h"
#include "testmain.h"
#include "undoaddelement.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QUndoStack>

using namespace DocumentTestSupport;

namespace {

// Live counts of the bodies and fixtures the ownership scripts create; a leak
// shows as a count above zero once the document is gone. LeakSanitizer alone
// cannot tell: a leaked item and its private part point at each other, and
// Qt's own allocations are suppressed.
int liveBodies = 0;
int liveFixtures = 0;

// Counts itself in its constructor and out in its virtual destructor, so it is counted correctly
// even when the document or a command deletes it through an Element pointer.
class CountedElement : public Element
{
public:
    explicit CountedElement(ElementListModel *model) : Element(model) { ++liveBodies; }
    ~CountedElement() override { --liveBodies; }
};

// Wraps a fixture class given as Kind, so polygons and circles share one counter. Fixtures created
// without this wrapper do not show in liveFixtures.
template<typename Kind> class Counted : public Kind
{
public:
    explicit Counted(Element *owner) : Kind(owner) { ++liveFixtures; }
    ~Counted() override { --liveFixtures; }
};

} // namespace

// The structural commands, and who owns a body or fixture that only a
// command still refers to. Runs under AddressSanitizer and LeakSanitizer: a
// double free or a leak in any order of undo, redo and destruction fails.
class TestUndoCommands : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void undoingDeletionsPutsTheBodiesBackInTheirRows();
    void addFixtureUndoRedoKeepsTheObject();
    void twoAnchorMovesAreTwoSteps();
    void relativeMoveUndoUsesTheCurrentSize();
    void commandsRedisplayTheirBody_data();
    void commandsRedisplayTheirBody();
    void everyPushMarksModified();

    void ownershipScripts_data();
    void ownershipScripts();
    void ownershipRandomScripts();
    void repeatedDeleteOrAddChangesTheRowsOnce_data();
    void repeatedDeleteOrAddChangesTheRowsOnce();
    void unpushedAddCommandDeletesItsBody();

private:
    Element *body(const QString &name);
    void run(const QByteArray &script);

    // Outlives the single tests: it keeps the loaded exporter while its document is replaced for
    // each of them.
    DocumentSetup m_setup;
    // Points at the document m_setup made last; usable only between init() and cleanup().
    ElementListModel *m_model = nullptr;
};

void TestUndoCommands::initTestCase()
{
    QVERIFY(m_setup.loadExporter(QStringLiteral("commands")));
}

// Zeroing the counters first keeps objects left over from a failed row from being counted against
// the next one.
void TestUndoCommands::init()
{
    liveBodies = 0;
    liveFixtures = 0;
    m_model = m_setup.newDocument();
}

// Also called directly by the ownership tests, after which Qt Test calls it again. Dropping the
// document must therefore stay harmless when it has already been dropped.
void TestUndoCommands::cleanup()
{
    m_model = nullptr;
    m_setup.dropDocument();
}

// Makes a counted body that is in no row yet; the caller must hand it to the document or to a
// command. The size of 100 by 40 matters to the relative anchor test, which computes with it.
Element *TestUndoCommands::body(const QString &name)
{
    auto *element = new CountedElement(m_model);
    element->setNameDirect(BodyName::fitted(name));
    element->setSizeDirect(QSize(100, 40));
    return element;
}

void TestUndoCommands::undoingDeletionsPutsTheBodiesBackInTheirRows()
{
    const QList<Element *> bodies {body(QStringLiteral("first")), body(QStringLiteral("second")),
                                   body(QStringLiteral("third")), body(QStringLiteral("fourth"))};
    for (Element *element : bodies)
        m_model->appendRow(element);
    // Reads the rows afresh at each call and gives pointers, so the comparisons check that the
    // very same objects return, in order.
    const auto rows = [this] {
        QList<Element *> shown;
        for (int row = 0; row < m_model->rowCount(); ++row)
            shown.append(m_model->element(row));
        return shown;
    };
    // Twice, so that a redo's row is the row it took the body from.
    for (int round = 0; round < 2; ++round) {
        // The rows shift as bodies go: second leaves row 1, fourth then leaves row 2 rather than
        // 3, and first leaves row 0. Each undo must use the row of its own moment, so they have to
        // run in reverse.
        m_model->deleteElement(bodies.at(1));
        m_model->deleteElement(bodies.at(3));
        m_model->deleteElement(bodies.at(0));
        // In the second round the first push discards the three undone commands, so index 0 is
        // again the first deletion of that round.
        QCOMPARE(m_model->undoStack()->text(0), QStringLiteral("delete body"));
        QCOMPARE(rows(), QList<Element *> {bodies.at(2)});
        // First returns to row 0, then fourth to row 2, behind third.
        m_model->undoStack()->undo();
        m_model->undoStack()->undo();
        QCOMPARE(rows(), (QList<Element *> {bodies.at(0), bodies.at(2), bodies.at(3)}));
        m_model->undoStack()->undo();
        QCOMPARE(rows(), bodies);
        m_model->undoStack()->redo();
        QCOMPARE(rows(), (QList<Element *> {bodies.at(0), bodies.at(2), bodies.at(3)}));
        m_model->undoStack()->undo();
        QCOMPARE(rows(), bodies);
    }
}

// The test keeps using its fixture pointer after the undo, so undoing may only detach the fixture,
// not delete it. The density, set before the fixture is added, shows that redo brings back the
// same object with its values.
void TestUndoCommands::addFixtureUndoRedoKeepsTheObject()
{
    Element *element = body(QStringLiteral("b"));
    m_model->appendRow(element);
    auto *fixture = new FixtureCircle(element);
    HeldValues::hold(*fixture, QStringLiteral("density"), 4.0);
    element->addFixture(fixture);
    m_model->undoStack()->undo();
    QVERIFY(element->fixtures().isEmpty());
    m_model->undoStack()->redo();
    QCOMPARE(element->fixtures(), QList<Fixture *> {fixture});
    QCOMPARE(fixture->value(QStringLiteral("density")), QVariant(4.0));
}

void TestUndoCommands::twoAnchorMovesAreTwoSteps()
{
    Element *element = body(QStringLiteral("b"));
    m_model->appendRow(element);
    element->setAnchorPointAbs(RangedPoint::fitted(QPointF(1, 1)));
    element->moveAnchorPointAbs(QPointF(1, 1), QPointF(2, 2));
    element->moveAnchorPointAbs(QPointF(2, 2), QPointF(3, 3));
    // Two moves in a row must not merge into one step. The count also shows that appending the row
    // and setting the first anchor pushed nothing.
    QCOMPARE(m_model->undoStack()->count(), 2);
    m_model->undoStack()->undo();
    m_model->undoStack()->undo();
    QCOMPARE(element->anchorPointAbs(), QPointF(1, 1));
}

// A relative move is undone as a share of the size, not as the old pixels. With 100 by 40, the
// share 0.5 is (50, 20) and 0.25 is (25, 10); once the size is 200 by 80, undoing to 0.5 must give
// (100, 40).
void TestUndoCommands::relativeMoveUndoUsesTheCurrentSize()
{
    Element *element = body(QStringLiteral("b"));
    m_model->appendRow(element);
    element->setAnchorPointAbs(RangedPoint::fitted(QPointF(50, 20)));
    element->moveAnchorPointRel(QPointF(0.5, 0.5), QPointF(0.25, 0.25));
    QCOMPARE(element->anchorPointAbs(), QPointF(25, 10));
    element->setSizeDirect(QSize(200, 80));
    m_model->undoStack()->undo();
    QCOMPARE(element->anchorPointAbs(), QPointF(100, 40));
}

void TestUndoCommands::commandsRedisplayTheirBody_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("onRedo");
    // Counts only the signals the undo adds. A body that the step takes out of the document is not
    // redisplayed, hence the 0 for undoing an addition and for doing a deletion.
    QTest::addColumn<int>("onUndo");

    QTest::newRow("add fixture") << "addFixture" << 1 << 1;
    QTest::newRow("delete fixture") << "deleteFixture" << 1 << 1;
    QTest::newRow("add body") << "addBody" << 1 << 0;
    QTest::newRow("delete body") << "deleteBody" << 0 << 1;
    QTest::newRow("anchor move") << "anchor" << 1 << 1;
    QTest::newRow("polygon change") << "polygon" << 1 << 1;
    QTest::newRow("circle change") << "circle" << 1 << 1;
}

void TestUndoCommands::commandsRedisplayTheirBody()
{
    QFETCH(QString, command);
    QFETCH(int, onRedo);
    QFETCH(int, onUndo);
    Element *element = body(QStringLiteral("b"));
    auto *polygon = new FixturePolygon(element);
    auto *circle = new FixtureCircle(element);
    // Inserted directly rather than through addFixture(), so the setup leaves no undo step.
    element->insertFixture(polygon);
    element->insertFixture(circle);
    if (command != QLatin1String("addBody"))
        m_model->appendRow(element);

    // Created after the setup, so signals from appending the body are not counted.
    QSignalSpy redisplay(m_model, &ElementListModel::redisplayElement);
    if (command == QLatin1String("addFixture"))
        element->addFixture(new FixturePolygon(element));
    else if (command == QLatin1String("deleteFixture"))
        element->deleteFixture(polygon);
    else if (command == QLatin1String("addBody"))
        m_model->addElement(QStringLiteral("Add file"), element);
    else if (command == QLatin1String("deleteBody"))
        m_model->deleteElement(element);
    else if (command == QLatin1String("anchor"))
        element->moveAnchorPointAbs(QPointF(), QPointF(1, 1));
    else if (command == QLatin1String("polygon"))
        polygon->changePolygon(QStringLiteral("p"), GPolygonF(QVector<QPointF> {QPointF(1, 1)}));
    else
        circle->changeCircle(QStringLiteral("c"), GCircle(QPointF(1, 1), 2));

    // Pushing a command on a QUndoStack runs its redo(), so the first execution already counts as
    // the redo.
    QCOMPARE(redisplay.count(), onRedo);
    m_model->undoStack()->undo();
    // The spy is not cleared in between, so this is the running total; adding a fixture, for
    // example, gives 1 and then 2.
    QCOMPARE(redisplay.count(), onRedo + onUndo);
    for (const QList<QVariant> &arguments : qAsConst(redisplay))
        QCOMPARE(arguments.at(0).value<Element *>(), element);
}

// The modified flag must follow the position in the stack relative to the saved state, not merely
// turn on with each change: undoing past that state sets it, and redoing back to it clears it.
void TestUndoCommands::everyPushMarksModified()
{
    Element *element = body(QStringLiteral("b"));
    m_model->appendRow(element);
    element->moveAnchorPointAbs(QPointF(), QPointF(1, 1));
    QVERIFY(m_model->isModified());
    m_model->setModified(false);
    QVERIFY(!m_model->isModified());
    // Away from the state last saved, and back to it.
    m_model->undoStack()->undo();
    QVERIFY(m_model->isModified());
    m_model->undoStack()->redo();
    QVERIFY(!m_model->isModified());
}

// One letter per step, applied to the document:
//   B  add a new body (as a dropped file would)   D  delete the body in row 0
//   F  add a fixture to the body in row 0          X  delete its first fixture
//   M  a macro adding a body and a fixture of it   u  undo   r  redo
//   c  clear the stack   L  limit the stack to two steps (only while it is empty)
//   d  delete the body the last D deleted once more (never after c)
//   A  add the body in row 0 once more, though it is in the document
// Steps that do not apply to the current state are skipped. The document is
// destroyed at the end, with whatever the stack then holds.
void TestUndoCommands::run(const QByteArray &script)
{
    QUndoStack *stack = m_model->undoStack();
    int bodies = 0;
    Element *deleted = nullptr;
    for (const char step : script) {
        // Fetched again for every step, since the step before may have changed row 0; null when
        // the document has no rows.
        Element *first = m_model->element(0);
        switch (step) {
        case 'B':
            m_model->addElement(QStringLiteral("Add file"),
                                body(QStringLiteral("body %1").arg(++bodies)));
            break;
        case 'D':
            if (first)
                m_model->deleteElement(first);
            // Also set when there was no body, so a D on an empty document makes a following d do
            // nothing. The plain pointer keeps nothing alive: once the commands referring to the
            // body are gone, the body may be too, which is why d must not follow c.
            deleted = first;
            break;
        case 'd':
            if (deleted)
                m_model->deleteElement(deleted);
            break;
        case 'A':
            if (first)
                m_model->addElement(QStringLiteral("Add file"), first);
            break;
        case 'F':
            if (first)
                first->addFixture(new Counted<FixturePolygon>(first));
            break;
        case 'X':
            if (first && !first->fixtures().isEmpty())
                first->deleteFixture(first->fixtures().constFirst());
            break;
        case 'M': {
            // Both commands become one step, so a single u undoes them in reverse order: the
            // fixture leaves the body before the body leaves the document.
            stack->beginMacro(QStringLiteral("macro"));
            Element *element = body(QStringLiteral("macro %1").arg(++bodies));
            m_model->addElement(QStringLiteral("Add file"), element);
            element->addFixture(new Counted<FixtureCircle>(element));
            stack->endMacro();
            break;
        }
        case 'u':
            stack->undo();
            break;
        case 'r':
            stack->redo();
            break;
        case 'c':
            stack->clear();
            break;
        case 'L':
            // QUndoStack ignores a new limit while it holds commands.
            if (stack->count() == 0)
                stack->setUndoLimit(2);
            break;
        default:
            // Records the failure but returns only from run(); the calling test carries on.
            QFAIL("unknown step");
        }
    }
}

void TestUndoCommands::ownershipScripts_data()
{
    QTest::addColumn<QByteArray>("script");

    QTest::newRow("added body") << QByteArray("B");
    QTest::newRow("added body, undone") << QByteArray("Bu");
    QTest::newRow("added body, undone, redone") << QByteArray("Bur");
    // The second B discards the undone first one, whose body is in no row and must go with its
    // command.
    QTest::newRow("added body, undone, replaced") << QByteArray("BuB");
    QTest::newRow("deleted body") << QByteArray("BD");
    QTest::newRow("deleted body, undone") << QByteArray("BDu");
    QTest::newRow("deleted body, all undone") << QByteArray("BDuu");
    QTest::newRow("deleted body, undone, redone") << QByteArray("BDur");
    QTest::newRow("deleted body, cleared") << QByteArray("BDc");
    QTest::newRow("deleted body, undone, cleared") << QByteArray("BDuc");
    QTest::newRow("added fixture") << QByteArray("BF");
    QTest::newRow("added fixture, undone") << QByteArray("BFu");
    QTest::newRow("added fixture, all undone") << QByteArray("BFuu");
    QTest::newRow("added fixture, all undone, replaced") << QByteArray("BFuuB");
    QTest::newRow("added fixture, undone, replaced") << QByteArray("BFuF");
    QTest::newRow("deleted fixture") << QByteArray("BFX");
    QTest::newRow("deleted fixture, undone") << QByteArray("BFXu");
    QTest::newRow("deleted fixture, cleared") << QByteArray("BFXc");
    QTest::newRow("deleted fixture, all undone, cleared") << QByteArray("BFXuuuc");
    QTest::newRow("fixture then body deleted") << QByteArray("BFXD");
    QTest::newRow("fixture then body deleted, cleared") << QByteArray("BFXDc");
    QTest::newRow("fixture then body deleted, undone twice") << QByteArray("BFXDuu");
    // Four commands refer to the first body or its fixtures. All are undone and then discarded
    // together by the last B, yet each object may be deleted only once.
    QTest::newRow("body with fixtures deleted, all undone, replaced") << QByteArray("BFFDuuuuB");
    QTest::newRow("macro") << QByteArray("M");
    QTest::newRow("macro, undone") << QByteArray("Mu");
    QTest::newRow("macro, undone, cleared") << QByteArray("Muc");
    QTest::newRow("macro, deleted, undone, replaced") << QByteArray("MDuuB");
    // With room for two steps, X pushes out the first B, D pushes out F, and the last two B push
    // out X and D. Those two go while done, so nothing can bring back what they removed.
    QTest::newRow("limit drops done deletions") << QByteArray("LBFXDBB");
    // The u puts the fixture back on its body, and the next B discards the undone X, which must
    // leave that fixture alone.
    QTest::newRow("limit with undos") << QByteArray("LBFXuBFFXD");
    QTest::newRow("deleted twice") << QByteArray("BDd");
    QTest::newRow("deleted twice, undone once") << QByteArray("BDdu");
    QTest::newRow("deleted twice, all undone") << QByteArray("BDduu");
    QTest::newRow("deleted twice, all undone, redone") << QByteArray("BDduurr");
    QTest::newRow("deleted twice, cleared") << QByteArray("BDdc");
    QTest::newRow("added twice") << QByteArray("BA");
    QTest::newRow("added twice, undone once") << QByteArray("BAu");
    QTest::newRow("added twice, all undone") << QByteArray("BAuu");
    QTest::newRow("added twice, all undone, cleared") << QByteArray("BAuuc");
}

void TestUndoCommands::repeatedDeleteOrAddChangesTheRowsOnce_data()
{
    QTest::addColumn<QByteArray>("script");
    QTest::addColumn<int>("rows");

    QTest::newRow("deleted twice") << QByteArray("BDd") << 0;
    // The second deletion found the body already gone, so undoing it must not put the body back;
    // only undoing the first one does.
    QTest::newRow("second deletion undone") << QByteArray("BDdu") << 0;
    QTest::newRow("both deletions undone") << QByteArray("BDduu") << 1;
    QTest::newRow("both deletions redone") << QByteArray("BDduurr") << 0;
    QTest::newRow("added twice") << QByteArray("BA") << 1;
    QTest::newRow("second addition undone") << QByteArray("BAu") << 1;
    QTest::newRow("both additions undone") << QByteArray("BAuu") << 0;
}

void TestUndoCommands::repeatedDeleteOrAddChangesTheRowsOnce()
{
    QFETCH(QByteArray, script);
    QFETCH(int, rows);
    run(script);
    QCOMPARE(m_model->rowCount(), rows);
}

void TestUndoCommands::ownershipScripts()
{
    QFETCH(QByteArray, script);
    run(script);
    // The document has to be destroyed before counting, because until then bodies and fixtures may
    // rightly live in its rows or its stack.
    cleanup();
    QCOMPARE(liveBodies, 0);
    QCOMPARE(liveFixtures, 0);
}

void TestUndoCommands::ownershipRandomScripts()
{
    // A letter's repeats set its weight: 3 of 11 steps are undos and 2 are redos. The letter d is
    // left out because c may come before it.
    const QByteArray steps("BDFXMuuurrc");
    // The fixed seed gives the same scripts on every run, so a failure can be repeated.
    QRandomGenerator random(4711);
    for (int round = 0; round < 1500; ++round) {
        // About one script in four starts with the limit, placed first because it only applies to
        // an empty stack. The rest has 4 to 15 steps, since bounded() excludes its upper end.
        QByteArray script = random.bounded(4) == 0 ? QByteArray("L") : QByteArray();
        const int length = 4 + random.bounded(12);
        for (int i = 0; i < length; ++i)
            script.append(steps.at(random.bounded(steps.size())));
        run(script);
        cleanup();
        // Checked after every script, so the message names the one that leaked; it can be added as
        // a row to ownershipScripts_data().
        if (liveBodies != 0 || liveFixtures != 0)
            QFAIL(qPrintable(QStringLiteral("leak after %1").arg(QString::fromLatin1(script))));
        // Gives the next round a new document without the old undo limit; after the last round it
        // leaves one for Qt Test's own cleanup().
        init();
    }
}

// A command deleted without being pushed has never run, so its body is in no row. The document is
// still alive at the check, so the command itself must have deleted the body.
void TestUndoCommands::unpushedAddCommandDeletesItsBody()
{
    delete new UndoAddElement(QStringLiteral("Add file"), m_model, body(QStringLiteral("b")));
    QCOMPARE(liveBodies, 0);
}

VELTRANE_TEST_GUILESS_MAIN(TestUndoCommands)
#include "tst_undocommands.moc"
