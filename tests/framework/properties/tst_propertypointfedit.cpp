/*
 * Drives an editor that shows the x and y of several point properties in two spin boxes, and
 * checks box texts, property values and the undo stack after a change on either side. Input in a
 * box reaches the points at once, as one undo step. A change to a point takes the other way: it
 * only asks for a refresh, which runs later from the event loop. Tests that change a point
 * therefore have to let events run before they read the boxes.
 */
#include "gproject.h"
#include "gundostack.h"
#include "propertydescriptionpointf.h"
#include "propertypointf.h"
#include "propertypointfedit.h"
#include "testmain.h"

#include <QDoubleSpinBox>
#include <QWidget>

#include <memory>
#include <vector>

namespace {

using Points = QVector<QPointF>;

// Counts the refreshes that actually run.
class CountingPointFEdit : public PropertyPointFEdit
{
public:
    using PropertyPointFEdit::PropertyPointFEdit;
    // Virtual dispatch brings refreshes here only once the derived object exists; calls made
    // inside the base constructor would not be counted.
    void refresh() override
    {
        ++refreshes;
        PropertyPointFEdit::refresh();
    }
    // Binding may already have raised this, so tests that count set it back to 0 after setting up.
    int refreshes = 0;
};

// Points of one project bound to an edit under a parent widget.
struct Fixture
{
    // The edit receives pointers to the parent, the description and the project, so those are
    // initialised before it. The points are created first and bound together in one call.
    explicit Fixture(const Points &values, int decimals = 2)
        : description(QStringLiteral("offset"), QStringLiteral("Offset"), QStringLiteral("Shift"),
                      QPointF(), QPointF(-100, -100), QPointF(100, 100), decimals),
          edit(&parent, &description, &project)
    {
        for (const QPointF &value : values)
            points.push_back(std::make_unique<PropertyPointF>(&project, value));
        edit.setProperties(bound());
    }

    QList<Property *> bound() const
    {
        QList<Property *> list;
        for (const auto &point : points)
            list.append(point.get());
        return list;
    }
    // Dereferences each entry, so it must not be called once a test has reset one of the points.
    Points values() const
    {
        Points list;
        for (const auto &point : points)
            list.append(point->value());
        return list;
    }

    // The declaration order matters: members are destroyed in reverse, so the edit goes before the
    // points, the description, the parent and the project that it was given.
    GProject project;
    QWidget parent;
    PropertyDescriptionPointF description;
    std::vector<std::unique_ptr<PropertyPointF>> points;
    CountingPointFEdit edit;
};

} // namespace

class TestPropertyPointFEdit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs a slot with its data slot by the "_data" suffix and runs the test once per
    // row, so the two names have to change together.
    void showsEachComponentOnItsOwn_data();
    void showsEachComponentOnItsOwn();
    void inputChangesOnlyDifferingPropertiesInOneStep_data();
    void inputChangesOnlyDifferingPropertiesInOneStep();
    void inputEveryPropertyHoldsChangesNothing();
    void stepFollowsDecimals_data();
    void stepFollowsDecimals();
    void changesWithinOnePassRefreshOnce();
    void refreshShowsChangeWithoutWritingBack();
    void rebindingToNothingDisablesBoxes();
    void destroyedEditIgnoresPendingRefreshAndLeavesProperties();
    void destroyedPropertyLeavesTheBoundOnes();
    void widgetCarriesToolTipAndGoesWithParent();
};

void TestPropertyPointFEdit::showsEachComponentOnItsOwn_data()
{
    QTest::addColumn<Points>("points");
    // An empty text stands for a box left blank because the points disagree in that component.
    QTest::addColumn<QString>("xText");
    QTest::addColumn<QString>("yText");

    QTest::newRow("x differs") << Points {{1, 5}, {1, 5}, {2, 5}} << QString() << "5.00";
    QTest::newRow("y differs") << Points {{1, 5}, {1, 6}} << "1.00" << QString();
    QTest::newRow("both differ") << Points {{1, 5}, {2, 6}} << QString() << QString();
    QTest::newRow("all equal") << Points {{-3, 4}, {-3, 4}} << "-3.00" << "4.00";
    QTest::newRow("one point") << Points {{7, 8}} << "7.00" << "8.00";
    // At two decimals both x values would print as 1.00. The blank box shows that the stored
    // values are compared, not their rounded texts.
    QTest::newRow("exact comparison") << Points {{1, 0}, {1 + 1e-12, 0}} << QString() << "0.00";
}

void TestPropertyPointFEdit::showsEachComponentOnItsOwn()
{
    QFETCH(Points, points);
    QFETCH(QString, xText);
    QFETCH(QString, yText);

    Fixture fixture(points);
    QCOMPARE(fixture.edit.xBox()->text(), xText);
    QCOMPARE(fixture.edit.yBox()->text(), yText);
    // A blank box stays enabled, so that a common value can still be typed over differing ones.
    QVERIFY(fixture.edit.xBox()->isEnabled());
    QVERIFY(fixture.edit.yBox()->isEnabled());
    // Binding and showing the points must neither alter them nor push a command.
    QCOMPARE(fixture.values(), points);
    QCOMPARE(fixture.project.undoStack()->count(), 0);
}

void TestPropertyPointFEdit::inputChangesOnlyDifferingPropertiesInOneStep_data()
{
    QTest::addColumn<Points>("points");
    QTest::addColumn<bool>("editY");
    QTest::addColumn<double>("input");
    QTest::addColumn<Points>("expected");
    QTest::addColumn<QString>("undoText");

    // The second point already has x 3, so just the first and third change and the text counts 2x.
    QTest::newRow("two of three change x")
            << Points {{1, 5}, {3, 5}, {2, 5}} << false << 3.0 << Points {{3, 5}, {3, 5}, {3, 5}}
            << "'Offset' change (2x)";
    // With a single changed point the text has no count.
    QTest::newRow("one changes y") << Points {{1, 5}, {1, 6}} << true << 6.0
                                   << Points {{1, 6}, {1, 6}} << "'Offset' change";
    // Typing y must leave each point its own x, here 1, 2 and 3, rather than write one whole point
    // to all of them.
    QTest::newRow("three change y keeping their x")
            << Points {{1, 5}, {2, 6}, {3, 7}} << true << -4.0
            << Points {{1, -4}, {2, -4}, {3, -4}} << "'Offset' change (3x)";
}

void TestPropertyPointFEdit::inputChangesOnlyDifferingPropertiesInOneStep()
{
    QFETCH(Points, points);
    QFETCH(bool, editY);
    QFETCH(double, input);
    QFETCH(Points, expected);
    QFETCH(QString, undoText);

    Fixture fixture(points);
    QUndoStack *stack = fixture.project.undoStack();
    QDoubleSpinBox *box = editY ? fixture.edit.yBox() : fixture.edit.xBox();
    // A box already showing the value emits nothing, as with a user.
    box->clear();
    box->setValue(input);

    // The values are compared without running the event loop, so input has to be applied
    // synchronously.
    QCOMPARE(fixture.values(), expected);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->text(), undoText);
    // One command per changed property, each with the step's text.
    int changed = 0;
    // In the first row {1, 5} and {2, 5} become {3, 5} while {3, 5} stays, which gives 2.
    for (int index = 0; index < points.size(); ++index)
        changed += points.at(index) != expected.at(index) ? 1 : 0;
    int commandsWithText = 0;
    // Children with another text are passed over, so the step may hold further commands besides
    // the property changes.
    for (int child = 0; child < stack->command(0)->childCount(); ++child)
        commandsWithText += stack->command(0)->child(child)->text() == undoText ? 1 : 0;
    QCOMPARE(commandsWithText, changed);

    // One undo has to bring back all points together, and one redo has to apply the whole input
    // again.
    stack->undo();
    QCOMPARE(fixture.values(), points);
    stack->redo();
    QCOMPARE(fixture.values(), expected);
}

// Input that matches what the points already hold still pushes one step, but that step contains no
// property change.
void TestPropertyPointFEdit::inputEveryPropertyHoldsChangesNothing()
{
    Fixture fixture({{1, 5}, {1, 6}});
    // The points move before the edit's refresh has run, so the box still
    // shows the old x when the user types the new one.
    fixture.points[0]->setValueWithoutUndo({9, 5});
    fixture.points[1]->setValueWithoutUndo({9, 6});
    // The box still holds 1, so setting 9 counts as a change and its signal reaches the edit.
    fixture.edit.xBox()->setValue(9);

    QCOMPARE(fixture.values(), (Points {{9, 5}, {9, 6}}));
    QUndoStack *stack = fixture.project.undoStack();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->command(0)->text(), QStringLiteral("'Offset' change"));
    // Property changes carry the step's text, as the test above counts them; no child with that
    // text means that neither point was written.
    for (int child = 0; child < stack->command(0)->childCount(); ++child)
        QVERIFY(stack->command(0)->child(child)->text() != QStringLiteral("'Offset' change"));
}

void TestPropertyPointFEdit::stepFollowsDecimals_data()
{
    QTest::addColumn<int>("decimals");
    QTest::addColumn<double>("step");

    // The step depends on the precision: 1.0 at three decimals, but 0.1 at four.
    QTest::newRow("3 decimals") << 3 << 1.0;
    QTest::newRow("4 decimals") << 4 << 0.1;
}

void TestPropertyPointFEdit::stepFollowsDecimals()
{
    QFETCH(int, decimals);
    QFETCH(double, step);

    Fixture fixture({{0, 0}}, decimals);
    for (QDoubleSpinBox *box : {fixture.edit.xBox(), fixture.edit.yBox()}) {
        QCOMPARE(box->singleStep(), step);
        QCOMPARE(box->decimals(), decimals);
        // The limits come from the corner points that the fixture passes to the description,
        // (-100, -100) and (100, 100).
        QCOMPARE(box->minimum(), -100.0);
        QCOMPARE(box->maximum(), 100.0);
    }
}

// Several changes before the event loop runs must collapse into one refresh, and a later change
// must be able to ask for a new one.
void TestPropertyPointFEdit::changesWithinOnePassRefreshOnce()
{
    Fixture fixture({{1, 1}, {1, 1}});
    fixture.edit.refreshes = 0;

    fixture.points[0]->setValueWithoutUndo({2, 1});
    fixture.points[1]->setValueWithoutUndo({2, 3});
    // Puts y back to 1, so the single refresh finds both points at (2, 1) and never sees the 3.
    fixture.points[1]->setValueWithoutUndo({2, 1});
    QCOMPARE(fixture.edit.refreshes, 0);

    QTRY_COMPARE(fixture.edit.refreshes, 1);
    QCOMPARE(fixture.edit.xBox()->text(), QStringLiteral("2.00"));
    // Gives a surplus queued refresh the chance to run; without this the count of 1 could merely
    // have been read too early.
    QCoreApplication::processEvents();
    QCOMPARE(fixture.edit.refreshes, 1);

    // Fails if the request of the first pass is still taken as pending after its refresh has run.
    // The x values are now 5 and 2, so the box goes blank.
    fixture.points[0]->setValueWithoutUndo({5, 1});
    QTRY_COMPARE(fixture.edit.refreshes, 2);
    QCOMPARE(fixture.edit.xBox()->text(), QString());
}

void TestPropertyPointFEdit::refreshShowsChangeWithoutWritingBack()
{
    // A value the box rounds must not come back into the property.
    Fixture fixture({{1.234567, 2}, {1.234567, 2}});
    QCOMPARE(fixture.edit.xBox()->text(), QStringLiteral("1.23"));

    // These two calls go through the undo stack and push one command each.
    fixture.points[0]->setValue({1.234567, 8}, QStringLiteral("move"));
    fixture.points[1]->setValue({1.234567, 8}, QStringLiteral("move"));
    QTRY_COMPARE(fixture.edit.yBox()->text(), QStringLiteral("8.00"));
    // Had the refresh been taken for input, x would now be 1.23 and the stack would hold more than
    // the two moves.
    QCOMPARE(fixture.values(), (Points {{1.234567, 8}, {1.234567, 8}}));
    QCOMPARE(fixture.project.undoStack()->count(), 2);
}

void TestPropertyPointFEdit::rebindingToNothingDisablesBoxes()
{
    Fixture fixture({{1, 5}, {2, 5}});
    // Unlike a changed value, a new binding shows at once: the boxes are checked without running
    // events.
    fixture.edit.setProperties({});
    for (QDoubleSpinBox *box : {fixture.edit.xBox(), fixture.edit.yBox()}) {
        QVERIFY(!box->isEnabled());
        QCOMPARE(box->text(), QString());
    }

    // Unbound points no longer refresh the edit.
    fixture.edit.refreshes = 0;
    fixture.points[0]->setValueWithoutUndo({4, 4});
    QCoreApplication::processEvents();
    QCOMPARE(fixture.edit.refreshes, 0);
    QVERIFY(!fixture.edit.xBox()->isEnabled());
}

// Uses locals instead of the fixture, because the edit has to die while the project, the parent
// and the point live on.
void TestPropertyPointFEdit::destroyedEditIgnoresPendingRefreshAndLeavesProperties()
{
    GProject project;
    QWidget parent;
    PropertyDescriptionPointF description(QStringLiteral("p"), QStringLiteral("P"), QString(),
                                          QPointF(), QPointF(-9, -9), QPointF(9, 9), 1);
    PropertyPointF point(&project, {1, 1});
    auto edit = std::make_unique<PropertyPointFEdit>(&parent, &description, &project);
    edit->setProperties({&point});
    // Leaves a refresh pending. The edit must be destroyed before events run, or the case under
    // test never arises.
    point.setValueWithoutUndo({2, 2});
    edit.reset();
    QCoreApplication::processEvents();
    // A change after the edit's end checks that the point no longer notifies it.
    point.setValueWithoutUndo({3, 3});
    QCoreApplication::processEvents();
    // The edit has to take its boxes along, although their parent is still alive.
    QVERIFY(parent.findChildren<QDoubleSpinBox *>().isEmpty());
    QCOMPARE(point.value(), QPointF(3, 3));
}

void TestPropertyPointFEdit::destroyedPropertyLeavesTheBoundOnes()
{
    // The refresh that the change asks for runs after the point has gone.
    Fixture fixture({{1, 1}, {2, 1}, {1, 1}});
    fixture.edit.refreshes = 0;
    fixture.points[0]->setValueWithoutUndo({1, 4});
    // Destroys the only point with x 2. The edit must drop it from its list immediately, before
    // the pending refresh reads the points.
    fixture.points[1].reset();
    QCOMPARE(fixture.edit.properties().size(), 2);

    QTRY_COMPARE(fixture.edit.refreshes, 1);
    // The remaining points are (1, 4) and (1, 1): x agrees and shows 1.00, y differs and is blank.
    // With the lost point still counted, x would be blank too.
    QCOMPARE(fixture.edit.xBox()->text(), QStringLiteral("1.00"));
    QCOMPARE(fixture.edit.yBox()->text(), QString());
}

void TestPropertyPointFEdit::widgetCarriesToolTipAndGoesWithParent()
{
    GProject project;
    // Held by pointer so that it can be deleted before the edit, which leaves scope later and must
    // then cope with widgets that are already gone.
    auto parent = std::make_unique<QWidget>();
    PropertyDescriptionPointF description(QStringLiteral("p"), QStringLiteral("P"),
                                          QStringLiteral("Where it sits"), QPointF(),
                                          QPointF(-9, -9), QPointF(9, 9), 1);
    PropertyPointFEdit edit(parent.get(), &description, &project);
    QVERIFY(edit.widget());
    QCOMPARE(edit.widget()->parentWidget(), parent.get());
    QCOMPARE(edit.widget()->toolTip(), QStringLiteral("Where it sits"));
    // Nothing has been bound yet, so the boxes start out disabled.
    QVERIFY(!edit.xBox()->isEnabled());
    QCOMPARE(edit.multipleValuesText(), QStringLiteral("multiple values"));

    // The parent may delete the widgets first; the edit then has none.
    parent.reset();
    QCOMPARE(edit.widget(), nullptr);
}

// Qt needs a QApplication for widgets, hence the widgets variant of the main macro.
VELTRANE_TEST_WIDGETS_MAIN(TestPropertyPointFEdit)
#include "tst_propertypointfedit.moc"
