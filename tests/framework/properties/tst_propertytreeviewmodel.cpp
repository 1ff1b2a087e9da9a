/*
 * Checks how PropertyTreeViewModel turns a property tree into rows and how it announces changes to
 * a PropertyList in that tree. A TreeFixture joins a project, a root structure, an adapter, the
 * model, a model tester and a view; the adapter supplies the children, the model makes rows of
 * them, and the row signals are noted as short texts that tests compare. A test that alters
 * childrenOf calls setRootProperty again afterwards, so that the tree is rebuilt from it. The view
 * takes part so that the signals also reach a real client of the model.
 */
#include "gproject.h"
#include "propertylist.h"
#include "propertystring.h"
#include "propertystructdynamic.h"
#include "propertytreeviewadapter.h"
#include "propertytreeviewitem.h"
#include "propertytreeviewmodel.h"
#include "testmain.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTreeView>

#include <memory>

namespace {

// Shows the text of string properties; the children of a row are whatever
// the test put into childrenOf.
class TextAdapter : public PropertyTreeViewAdapter
{
public:
    // A property without an entry here has no children, since QHash::value returns an empty list
    // for a missing key.
    QHash<Property *, QList<Property *>> childrenOf;
    // Properties in the order in which the model reported an item for them.
    QList<Property *> created;

    QList<Property *> children(Property *property) override { return childrenOf.value(property); }
    QVariant data(Property *property, int role) override
    {
        auto *text = dynamic_cast<PropertyString *>(property);
        return text && role == Qt::DisplayRole ? QVariant(text->value()) : QVariant();
    }
    void itemCreated(Property *property, PropertyTreeViewItem *) override
    {
        created.append(property);
    }
    bool isEditable(Property *property) override
    {
        return dynamic_cast<PropertyString *>(property) != nullptr;
    }
};

// A root structure whose rows are A, the elements of the list L, and B (the
// adapter names them A, L, B; the model shows plain children first), under a
// model checked by Qt's model tester and shown in a tree view.
struct TreeFixture
{
    // Builds the tree before the model sees it: children and list elements are added and entered
    // in childrenOf, then the root is set, and the recording connections come last. In that order
    // signals_ starts out empty, so tests can compare it with just the changes they make.
    explicit TreeFixture(const QStringList &elements)
    {
        a = newChild("A");
        list = static_cast<PropertyList *>(
            root.addProperty(QStringLiteral("L"), new PropertyList(&project, false, "item")));
        b = newChild("B");
        for (const QString &element : elements)
            list->appendWithoutUndo(element_(element));
        adapter.childrenOf[&root] = {a, list, b};
        model.setRootProperty(&root);
        view.setModel(&model);
        view.expandAll();
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &parent, int first, int last) {
                             record("insert", parent, first, last);
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &parent, int first, int last) {
                             record("remove", parent, first, last);
                         });
        // The signal also carries the last moved row and the destination parent, which are
        // dropped. A recorded move shows the first moved row and the row before which it is put.
        QObject::connect(&model, &QAbstractItemModel::rowsMoved,
                         [this](const QModelIndex &parent, int first, int, const QModelIndex &,
                                int row) { record("move", parent, first, row); });
    }

    PropertyString *newChild(const char *text)
    {
        return static_cast<PropertyString *>(root.addProperty(
            QLatin1String(text), new PropertyString(&project, QLatin1String(text))));
    }
    PropertyString *element_(const QString &text) { return new PropertyString(&project, text); }
    QSharedPointer<Property> item(int index) const { return list->sharedItem(index); }

    QStringList rows(const QModelIndex &parent = QModelIndex()) const
    {
        QStringList texts;
        for (int row = 0; row < model.rowCount(parent); ++row)
            texts << model.index(row, 0, parent).data().toString();
        return texts;
    }

    // Formats one signal as its kind and two numbers, followed by the text of the parent row if
    // there is one: inserting row 1 below B becomes "insert 1 1 under B", removing rows 2 to 3 at
    // the top level "remove 2 3".
    void record(const char *what, const QModelIndex &parent, int first, int second)
    {
        const QString under = parent.isValid() ? parent.data().toString() : QString();
        signals_ << QStringLiteral("%1 %2 %3%4")
                        .arg(QLatin1String(what))
                        .arg(first)
                        .arg(second)
                        .arg(under.isEmpty() ? QString() : QStringLiteral(" under ") + under);
    }

    // The order of these members matters. The model takes the address of the adapter and the
    // tester that of the model, so each must come after what it uses. Destruction runs backwards:
    // the view and the tester go before the model, and the model before the adapter, the root and
    // the project.
    GProject project;
    PropertyStructDynamic root {&project, {}};
    PropertyString *a = nullptr;
    PropertyString *b = nullptr;
    PropertyList *list = nullptr;
    TextAdapter adapter;
    PropertyTreeViewModel model {&adapter};
    // Examines the model again when it signals a change and reports violations as QtTest failures,
    // so a test can fail here on an inconsistency that it does not check itself.
    QAbstractItemModelTester tester {&model,
                                     QAbstractItemModelTester::FailureReportingMode::QtTest};
    QTreeView view;
    QStringList signals_;
};

using TreeChange = std::function<void(TreeFixture &)>;

} // namespace

Q_DECLARE_METATYPE(TreeChange)

class TestPropertyTreeViewModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void plainChildrenComeBeforeListElements();
    void listChangesAnnounceOnlyTheirRows_data();
    void listChangesAnnounceOnlyTheirRows();
    void nestedListAnnouncesUnderItsOwner();
    void rootReplacementResetsAttachedViews();
    void editsBecomeRenamesOnSubmit();
    void flagsAndColumns();
};

void TestPropertyTreeViewModel::initTestCase()
{
    // QSignalSpy needs this pointer type registered with the meta-object system before it can
    // record the argument of rename.
    qRegisterMetaType<Property *>();
}

void TestPropertyTreeViewModel::plainChildrenComeBeforeListElements()
{
    TreeFixture f({"x", "y"});
    QCOMPARE(f.rows(), (QStringList {"A", "B", "x", "y"}));
    // The item of the root is reported first although it has no row. The five items are the root,
    // A, B, x and y; the list gets none, as its elements appear directly under its owner.
    QCOMPARE(f.adapter.created.first(), &f.root);
    QCOMPARE(f.adapter.created.count(), 5);
    QCOMPARE(f.model.indexForProperty(f.b).row(), 1);
    QCOMPARE(f.model.propertyForIndex(f.model.index(3, 0)), f.list->item(1));
    QVERIFY(!f.model.indexForProperty(&f.root).isValid());
    // The rows are 0 to 3, so the positions just beyond either end must give invalid indices.
    QVERIFY(!f.model.index(4, 0).isValid());
    QVERIFY(!f.model.index(-1, 0).isValid());
}

// A and B take rows 0 and 1, so element i of the list is on row i + 2 in the expected texts. Each
// test row gives the starting elements, the change, the exact signals in order and the visible
// rows afterwards.
void TestPropertyTreeViewModel::listChangesAnnounceOnlyTheirRows_data()
{
    QTest::addColumn<QStringList>("elements");
    QTest::addColumn<TreeChange>("change");
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QStringList>("rows");

    const QStringList xy {"x", "y"};
    const QStringList xyz {"x", "y", "z"};
    QTest::newRow("append") << xy << TreeChange([](TreeFixture &f) {
        f.list->append(f.element_("z"), QStringLiteral("add"));
    }) << QStringList {"insert 4 4"}
                            << QStringList {"A", "B", "x", "y", "z"};
    // Undo runs through the project's stack, and the model has to follow it like a direct change:
    // row 4 is inserted and then removed again.
    QTest::newRow("append undone") << xy << TreeChange([](TreeFixture &f) {
        f.list->append(f.element_("z"), QStringLiteral("add"));
        f.project.undoStack()->undo();
    }) << QStringList {"insert 4 4", "remove 4 4"}
                                   << QStringList {"A", "B", "x", "y"};
    QTest::newRow("remove the first")
        << xy << TreeChange([](TreeFixture &f) { f.list->removeAt(0, QStringLiteral("remove")); })
        << QStringList {"remove 2 2"} << QStringList {"A", "B", "y"};
    // Described as y, on row 3, moving before row 2; one move is enough to exchange neighbours.
    QTest::newRow("swap") << xy << TreeChange([](TreeFixture &f) {
        f.list->setItems({f.item(1), f.item(0)}, QStringLiteral("swap"));
    }) << QStringList {"move 3 2"}
                          << QStringList {"A", "B", "y", "x"};
    QTest::newRow("swap of the last two") << xyz << TreeChange([](TreeFixture &f) {
        f.list->setItems({f.item(0), f.item(2), f.item(1)}, QStringLiteral("swap"));
    }) << QStringList {"move 4 3"} << QStringList {"A", "B", "x", "z", "y"};
    // The destination of a move is counted before the moved row is taken out. x leaves row 2 and
    // goes before row 5, one past the last row 4, although it ends up on row 4.
    QTest::newRow("first to the end") << xyz << TreeChange([](TreeFixture &f) {
        f.list->setItems({f.item(1), f.item(2), f.item(0)}, QStringLiteral("move"));
    }) << QStringList {"move 2 5"} << QStringList {"A", "B", "y", "z", "x"};
    QTest::newRow("last to the front") << xyz << TreeChange([](TreeFixture &f) {
        f.list->setItems({f.item(2), f.item(0), f.item(1)}, QStringLiteral("move"));
    }) << QStringList {"move 4 2"} << QStringList {"A", "B", "z", "x", "y"};
    // x and z keep their places, so just row 3 is exchanged. A different object means a removal
    // and an insertion, not a move.
    QTest::newRow("middle replaced") << xyz << TreeChange([](TreeFixture &f) {
        f.list->setItems({f.item(0), QSharedPointer<Property>(f.element_("w")), f.item(2)}, "w");
    }) << QStringList {"remove 3 3", "insert 3 3"}
                                     << QStringList {"A", "B", "x", "w", "z"};
    // No single move leads from x, y, z, w to y, x, w, z, so the whole differing stretch, rows 2
    // to 5, is taken out and put back.
    QTest::newRow("two swaps") << QStringList {"x", "y", "z", "w"}
                               << TreeChange([](TreeFixture &f) {
                                      f.list->setItems({f.item(1), f.item(0), f.item(3), f.item(2)},
                                                       QStringLiteral("swap"));
                                  })
                               << QStringList {"remove 2 5", "insert 2 5"}
                               << QStringList {"A", "B", "y", "x", "w", "z"};
    QTest::newRow("clear") << xy << TreeChange([](TreeFixture &f) {
        f.list->clear(QStringLiteral("clear"));
    }) << QStringList {"remove 2 3"}
                           << QStringList {"A", "B"};
    // The same pointers in the same order leave nothing to announce, even though the items were
    // set anew.
    QTest::newRow("same objects again")
        << xy << TreeChange([](TreeFixture &f) { f.list->setItemsWithoutUndo(f.list->items()); })
        << QStringList() << QStringList {"A", "B", "x", "y"};
}

void TestPropertyTreeViewModel::listChangesAnnounceOnlyTheirRows()
{
    QFETCH(QStringList, elements);
    QFETCH(TreeChange, change);
    QFETCH(QStringList, announced);
    QFETCH(QStringList, rows);

    TreeFixture f(elements);
    // Attached after the fixture is built, so that it counts what the change causes and nothing
    // from the setup.
    QSignalSpy dataChanges(&f.model, &QAbstractItemModel::dataChanged);
    change(f);
    QCOMPARE(f.signals_, announced);
    QCOMPARE(f.rows(), rows);
    // The root has no row: its own change is not announced.
    QCOMPARE(dataChanges.count(), 0);
    // Indices and properties must still map to each other after rows have shifted; a stale row
    // number shows up here.
    for (int row = 0; row < f.model.rowCount(); ++row) {
        const QModelIndex index = f.model.index(row, 0);
        QCOMPARE(f.model.indexForProperty(f.model.propertyForIndex(index)), index);
    }
}

// Puts a second list below B, so that its elements are children of a visible row and not of the
// root.
void TestPropertyTreeViewModel::nestedListAnnouncesUnderItsOwner()
{
    TreeFixture f({"x"});
    PropertyList inner(&f.project, false, QStringLiteral("item"));
    inner.appendWithoutUndo(f.element_("b1"));
    f.adapter.childrenOf[f.b] = {&inner};
    // The tree was built before B had children; setting the same root again rebuilds it from the
    // changed childrenOf. The reset also makes the view forget which rows were expanded, hence the
    // new expandAll.
    f.model.setRootProperty(&f.root);
    f.view.expandAll();
    const QModelIndex bIndex = f.model.indexForProperty(f.b);
    QCOMPARE(f.rows(bIndex), QStringList {"b1"});

    QSignalSpy dataChanges(&f.model, &QAbstractItemModel::dataChanged);
    inner.appendWithoutUndo(f.element_("b2"));
    QCOMPARE(f.signals_, QStringList {"insert 1 1 under B"});
    QCOMPARE(f.rows(bIndex), (QStringList {"b1", "b2"}));
    // B has a row, so the change to its contents is also announced as dataChanged for exactly that
    // index, unlike a change directly below the root.
    QCOMPARE(dataChanges.count(), 1);
    QCOMPARE(dataChanges.first().at(0).toModelIndex(), bIndex);
    QCOMPARE(dataChanges.first().at(1).toModelIndex(), bIndex);
    // inner was declared after the fixture and is destroyed before it, so the model has to let go
    // of it first.
    f.model.setRootProperty(nullptr);
}

void TestPropertyTreeViewModel::rootReplacementResetsAttachedViews()
{
    TreeFixture f({"x", "y"});
    QSignalSpy resets(&f.model, &QAbstractItemModel::modelReset);
    f.view.setCurrentIndex(f.model.index(3, 0));
    // A persistent index follows its row through insertions and moves but becomes invalid in a
    // reset, which makes it a witness that the model was really reset.
    const QPersistentModelIndex held(f.model.index(3, 0));

    f.model.setRootProperty(&f.root);
    QCOMPARE(resets.count(), 1);
    QVERIFY(!held.isValid());
    QVERIFY(!f.view.currentIndex().isValid());
    // The new items took the registry over from the old ones.
    QCOMPARE(f.model.indexForProperty(f.a), f.model.index(0, 0));
    QCOMPARE(f.model.indexForProperty(f.list->item(1)), f.model.index(3, 0));
    // Only the new items follow the list.
    f.list->append(f.element_("z"), QStringLiteral("add"));
    // Had the old items stayed connected to the list as well, the insertion would be recorded
    // twice.
    QCOMPARE(f.signals_, QStringList {"insert 4 4"});

    // This structure has no entry in childrenOf and thus shows no rows. It is destroyed before the
    // fixture, so the root is set to null before the test ends.
    PropertyStructDynamic other(&f.project, {});
    f.model.setRootProperty(&other);
    QCOMPARE(f.model.rowCount(), 0);
    QVERIFY(!f.model.indexForProperty(f.a).isValid());
    f.model.setRootProperty(nullptr);
    // One reset each for the same root, for the other structure and for null.
    QCOMPARE(resets.count(), 3);
    QCOMPARE(f.model.rowCount(), 0);
    // Without a root the model no longer follows the list: the count stays at the one earlier
    // insertion.
    f.list->append(f.element_("w"), QStringLiteral("add"));
    QCOMPARE(f.signals_.count(), 1);
}

// setData stores an edit, and submit turns stored edits into rename signals. The rows are A, B,
// orphan, x and y. Of the four accepted edits, two yield no signal: that of orphan, which was
// never added to a structure, and that of y, which is removed before submit. The other two come in
// the order of editing, B before A, not in row order.
void TestPropertyTreeViewModel::editsBecomeRenamesOnSubmit()
{
    TreeFixture f({"x", "y"});
    PropertyString orphan(&f.project, QStringLiteral("orphan"));
    f.adapter.childrenOf[&f.root] = {f.a, f.list, f.b, &orphan};
    f.model.setRootProperty(&f.root);
    QSignalSpy renames(&f.model, &PropertyTreeViewModel::rename);
    QSignalSpy dataChanges(&f.model, &QAbstractItemModel::dataChanged);

    QVERIFY(!f.model.setData(QModelIndex(), "nothing"));
    QVERIFY(f.model.setData(f.model.index(1, 0), "second", Qt::DisplayRole));
    // Accepted under a role that is neither display nor edit; the later rename of A shows that it
    // was stored like the others.
    QVERIFY(f.model.setData(f.model.index(0, 0), "first", Qt::UserRole));
    QVERIFY(f.model.setData(f.model.index(2, 0), "orphan renamed"));
    QVERIFY(f.model.setData(f.model.index(4, 0), "removed before submit"));
    QCOMPARE(renames.count(), 0);
    QCOMPARE(dataChanges.count(), 0);

    f.list->removeAt(1, QStringLiteral("remove"));
    QVERIFY(f.model.submit());
    QCOMPARE(renames.count(), 2);
    QCOMPARE(renames.at(0).at(0).value<Property *>(), f.b);
    QCOMPARE(renames.at(0).at(1).toString(), QStringLiteral("second"));
    QCOMPARE(renames.at(1).at(0).value<Property *>(), f.a);
    // The model just asks for the rename. Nothing in this test carries it out, so the property
    // keeps its value.
    QCOMPARE(f.b->value(), QStringLiteral("B"));
    // The first submit used up the stored edits, so a second one adds no signal.
    f.model.submit();
    QCOMPARE(renames.count(), 2);
}

// Row 0 is the text A and row 1 a structure held by a list, for which the adapter returns no text
// and denies editing. That takes away the editable flag but must leave the row enabled.
void TestPropertyTreeViewModel::flagsAndColumns()
{
    TreeFixture f({"x"});
    PropertyList notText(&f.project, false, QStringLiteral("item"));
    f.adapter.childrenOf[&f.root] = {f.a, &notText};
    notText.appendWithoutUndo(new PropertyStructDynamic(&f.project, {}));
    f.model.setRootProperty(&f.root);

    QCOMPARE(f.model.columnCount(), 1);
    QCOMPARE(f.model.columnCount(f.model.index(0, 0)), 1);
    QCOMPARE(f.model.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(f.model.flags(f.model.index(0, 0)).testFlag(Qt::ItemIsEditable));
    QVERIFY(f.model.flags(f.model.index(0, 0)).testFlag(Qt::ItemIsSelectable));
    QVERIFY(!f.model.flags(f.model.index(1, 0)).testFlag(Qt::ItemIsEditable));
    QVERIFY(f.model.flags(f.model.index(1, 0)).testFlag(Qt::ItemIsEnabled));
    QCOMPARE(f.model.data(QModelIndex()), QVariant());
    QCOMPARE(f.model.data(f.model.index(1, 0)), QVariant());
}

// The fixture contains a QTreeView, and widgets need a QApplication.
VELTRANE_TEST_WIDGETS_MAIN(TestPropertyTreeViewModel)
#include "tst_propertytreeviewmodel.moc"
