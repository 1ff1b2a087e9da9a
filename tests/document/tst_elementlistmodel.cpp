/*
 * Checks how a document takes in bodies: how it names them, which drops it accepts, how it clones,
 * and what it leaves on the undo stack. Image files come in through addImageFile(),
 * addImageFiles() or dropMimeData(); each file becomes a row of its own with its own undo step and
 * a name that no other body has. Bodies that a test needs beforehand are appended directly, which
 * adds no undo step and leaves their names as given. init() supplies a new document for each test,
 * so row numbers and undo counts start from zero.
 */
#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "guardedfifo.h"
#include "madevalues.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QUndoStack>
#include <QUrl>

using namespace DocumentTestSupport;

// The document: names, drops, cloning and its own flags.
class TestElementListModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void construction();
    void uniqueElementName_data();
    void uniqueElementName();
    void renamingIsNotMadeUnique();
    void addImageFileUsesTheBaseName();
    void addedFilesAreNamedOneAfterTheOther_data();
    void addedFilesAreNamedOneAfterTheOther();
    void addedFilesThatAreNoRegularFilesAreNotOpened();
    void dropAcceptsOnlyTheRoot();
    void dropRefusals_data();
    void dropRefusals();
    void dropFolderFindsNestedImages();
    void dropStepsUndoOneByOne();
    void dropFolderWithLinkToAncestorEnds();
    void cloneElement();
    void cloneRefusesBadIndexes();
    void elementOfOtherItemsIsNull();
    void takeElementIgnoresStrangers();

private:
    // The caller owns the returned object; the tests wrap it in a unique_ptr, since dropMimeData()
    // does not take it over.
    QMimeData *uriData(const QStringList &paths);
    // Bodies of these names and no image, appended without undo.
    void addNamedBodies(const QStringList &names);

    DocumentSetup m_setup;
    // Set by init() and cleared by cleanup() before the document is dropped, so no stale pointer
    // is left between tests.
    ElementListModel *m_model = nullptr;
};

void TestElementListModel::initTestCase()
{
    // construction() expects this name back from exporterName(), and the same name followed by
    // "display" as the display name.
    QVERIFY(m_setup.loadExporter(QStringLiteral("model")));
}

void TestElementListModel::init()
{
    m_model = m_setup.newDocument();
}

void TestElementListModel::cleanup()
{
    m_model = nullptr;
    m_setup.dropDocument();
}

QMimeData *TestElementListModel::uriData(const QStringList &paths)
{
    auto *data = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    data->setUrls(urls);
    return data;
}

void TestElementListModel::construction()
{
    // A document made by hand has no exporter, whereas m_model comes from m_setup with the one
    // loaded in initTestCase().
    ElementListModel model;
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Bodies"));
    QCOMPARE(model.rowCount(), 0);
    QVERIFY(!model.exporter());
    QVERIFY(!model.isModified());
    QVERIFY(model.exportFileName().isEmpty());
    QCOMPARE(model.mimeTypes(), QStringList {QStringLiteral("text/uri-list")});
    QCOMPARE(model.supportedDropActions(), Qt::CopyAction | Qt::MoveAction | Qt::LinkAction);
    QCOMPARE(m_model->exporterName(), QStringLiteral("model"));
    QCOMPARE(m_model->exporterDisplayName(), QStringLiteral("model display"));
}

void TestElementListModel::addNamedBodies(const QStringList &names)
{
    for (const QString &name : names) {
        auto *element = new Element(m_model);
        // Set directly, so the name goes in as the table gives it and is not numbered to avoid
        // another body's.
        element->setNameDirect(BodyName::fitted(name));
        m_model->appendRow(element);
    }
}

// A name counts as a base and an optional number, written as a blank and "(n)" at the end. If the
// base is free the name is kept; if it is taken, the result goes one above the highest number in
// use, a bare name counting as 1.
void TestElementListModel::uniqueElementName_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("unique");

    QTest::newRow("empty document") << QStringList() << "hero"
                                    << "hero";
    QTest::newRow("taken") << QStringList {"hero"} << "hero"
                           << "hero (2)";
    // The highest number is 3, so the answer is 4; the gap at 2 is not filled.
    QTest::newRow("above the highest") << QStringList {"hero", "hero (3)"} << "hero"
                                       << "hero (4)";
    // No body has the base "hero", so the number asked for stands even though nothing comes before
    // it.
    QTest::newRow("numbered input kept") << QStringList {"villain"} << "hero (5)"
                                         << "hero (5)";
    // The 5 is free, but 7 is in use for this base, so the result is 7 + 1 = 8.
    QTest::newRow("numbered input raised") << QStringList {"hero (7)"} << "hero (5)"
                                           << "hero (8)";
    // The numbers 0 and 1 both stand for the bare name, so neither is ever written out.
    QTest::newRow("zero") << QStringList() << "hero (0)"
                          << "hero";
    QTest::newRow("one") << QStringList() << "hero (1)"
                         << "hero";
    // Blanks and tabs at both ends go before the comparison; otherwise the padded name would pass
    // as a free one.
    QTest::newRow("trimmed") << QStringList {"hero"} << "  hero \t"
                             << "hero (2)";
    QTest::newRow("case-sensitive") << QStringList {"Hero"} << "hero"
                                    << "hero";
    // 99999999999 does not fit in an int, whose largest value is 2147483647, so the number is
    // dropped and the free base remains.
    QTest::newRow("number too large") << QStringList() << "hero (99999999999)"
                                      << "hero";
    // The numbering cannot go past INT_MAX; the lowest free number is taken.
    QTest::newRow("largest number") << QStringList {"hero (2147483647)"} << "hero"
                                    << "hero (2)";
    // Nothing fits above 2147483647, so the search goes up from 2: that is taken by "hero (2)",
    // and 3 is the first free number.
    QTest::newRow("largest number, low ones taken")
        << QStringList {"hero", "hero (2)", "hero (2147483647)"} << "hero"
        << "hero (3)";
    QTest::newRow("largest number asked for") << QStringList {"hero (2147483647)"}
                                              << "hero (2147483647)"
                                              << "hero (2)";
    // Without the blank the "(2)" is part of the base. The whole of "hero(2)" is therefore taken
    // and gets a number of its own.
    QTest::newRow("no blank before the number") << QStringList {"hero(2)"} << "hero(2)"
                                                << "hero(2) (2)";
}

void TestElementListModel::uniqueElementName()
{
    QFETCH(QStringList, existing);
    QFETCH(QString, name);
    QFETCH(QString, unique);
    addNamedBodies(existing);
    QCOMPARE(m_model->uniqueElementName(name), unique);
    // Guards the table as well: a row whose expected name is already among the existing ones would
    // fail here.
    QVERIFY(!existing.contains(m_model->uniqueElementName(name)));
}

void TestElementListModel::renamingIsNotMadeUnique()
{
    for (int i = 0; i < 2; ++i) {
        auto *element = new Element(m_model);
        element->setNameDirect(BodyName::fitted(QStringLiteral("body %1").arg(i)));
        m_model->appendRow(element);
    }
    // Uniqueness holds for names the document makes up when adding or cloning. A name set on a
    // body stands, so both rows are now called "body 0".
    m_model->element(1)->setName(madeName(QStringLiteral("body 0")));
    QCOMPARE(m_model->element(1)->name(), QStringLiteral("body 0"));
}

void TestElementListModel::addImageFileUsesTheBaseName()
{
    // The two dots matter: the name is cut at the first one, giving "hero" and not "hero.run".
    const QString path = writeImage(m_setup.filePath(QStringLiteral("hero.run.png")), QSize(8, 8));
    m_model->addImageFile(path);
    // The same path may be added again; it gives a second body with the next number, not a
    // refusal.
    m_model->addImageFile(path);
    QCOMPARE(m_model->rowCount(), 2);
    QCOMPARE(m_model->element(0)->name(), QStringLiteral("hero"));
    QCOMPARE(m_model->element(1)->name(), QStringLiteral("hero (2)"));
    QVERIFY(m_model->element(1)->isImageLoaded());
    QCOMPARE(m_model->undoStack()->text(0), QStringLiteral("Add file"));
    QVERIFY(m_model->isModified());
}

// A batch names each file as if the bodies before it had been added one by
// one: the names it hands out count as taken.
void TestElementListModel::addedFilesAreNamedOneAfterTheOther_data()
{
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QStringList>("files");
    QTest::addColumn<QStringList>("names");

    QTest::newRow("one base") << QStringList() << QStringList {"a", "a", "a"}
                              << QStringList {"a", "a (2)", "a (3)"};
    // The 3 in use decides for all three files: "a" becomes 4, then "a (1)" and "a (0)", which
    // both mean a bare "a", become 5 and 6.
    QTest::newRow("above a numbered body")
        << QStringList {"a (3)"} << QStringList {"a", "a (1)", "a (0)"}
        << QStringList {"a (4)", "a (5)", "a (6)"};
    // The first file keeps its 5 as the base is free. From then on 5 is the highest, so "b (2)" is
    // raised to 7 although 2 was never used.
    QTest::newRow("numbered file first")
        << QStringList() << QStringList {"b (5)", "b", "b (2)"}
        << QStringList {"b (5)", "b (6)", "b (7)"};
    QTest::newRow("zero, twice") << QStringList() << QStringList {"c (0)", "c (0)"}
                                 << QStringList {"c", "c (2)"};
    // "Hero" and "hero" are counted apart: the file "hero" finds its base free, while "Hero" meets
    // the existing body and becomes 2.
    QTest::newRow("bases apart") << QStringList {"Hero"} << QStringList {"x", "hero", "x", "Hero"}
                                 << QStringList {"x", "hero", "x (2)", "Hero (2)"};
    // With the largest number in use there is no going higher, so each file takes the lowest free
    // number from 2 up. The bare "hero" is not handed out, though no body has it.
    QTest::newRow("largest number, lowest free each time")
        << QStringList {"hero (2147483647)"} << QStringList {"hero", "hero", "hero"}
        << QStringList {"hero (2)", "hero (3)", "hero (4)"};
}

void TestElementListModel::addedFilesAreNamedOneAfterTheOther()
{
    QFETCH(QStringList, existing);
    QFETCH(QStringList, files);
    QFETCH(QStringList, names);
    addNamedBodies(existing);
    QStringList paths;
    // A name that occurs twice is written to the same path twice, so the batch then holds that
    // path more than once.
    for (const QString &file : files)
        paths << writeImage(m_setup.filePath(file + QStringLiteral(".png")), QSize(2, 2));
    m_model->addImageFiles(paths);
    QStringList added;
    // New bodies are appended, so those of this batch start right after the existing ones.
    for (int row = existing.size(); row < m_model->rowCount(); ++row)
        added << m_model->element(row)->name();
    QCOMPARE(added, names);
    // One step for each file, not one for the batch. The existing bodies add none, having been
    // appended directly.
    QCOMPARE(m_model->undoStack()->count(), files.size());
}

// A FIFO that were opened would end its data only after the guard's time.
void TestElementListModel::addedFilesThatAreNoRegularFilesAreNotOpened()
{
    const QString fifo = m_setup.filePath(QStringLiteral("fifo.png"));
    const GuardedFifo guard(fifo, std::chrono::seconds(5));
    QVERIFY(guard.isReady());
    const QString folder = m_setup.filePath(QStringLiteral("folder.png"));
    // A folder whose name ends in ".png" shows that the suffix alone does not make a path an image
    // file.
    QVERIFY(QDir().mkpath(folder));

    // Both paths still become bodies. What is wrong with each is kept in its imageProblem() and
    // does not stop the batch.
    m_model->addImageFiles({fifo, folder});
    QCOMPARE(m_model->rowCount(), 2);
    QVERIFY(!m_model->element(0)->isImageLoaded());
    QVERIFY2(m_model->element(0)->imageProblem().endsWith(QLatin1String("not a regular file")),
             qPrintable(m_model->element(0)->imageProblem()));
    QVERIFY(!m_model->element(1)->isImageLoaded());
    QVERIFY2(m_model->element(1)->imageProblem().endsWith(QLatin1String("it is a folder")),
             qPrintable(m_model->element(1)->imageProblem()));
}

void TestElementListModel::dropAcceptsOnlyTheRoot()
{
    m_model->appendRow(new Element(m_model));
    // The invalid index stands for the document itself, which takes drops. A body's row lacks the
    // drop flag, so a view offers no drop onto a body.
    QCOMPARE(m_model->flags(QModelIndex()), Qt::ItemIsDropEnabled);
    QCOMPARE(m_model->flags(m_model->index(0, 0)),
             Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
}

void TestElementListModel::dropRefusals_data()
{
    QTest::addColumn<int>("action");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("uriList");
    QTest::addColumn<bool>("result");

    // An ignored action counts as handled and returns true with nothing added. It is looked at
    // first, since column 3 and the absent URI list would otherwise refuse the drop.
    QTest::newRow("ignore action") << int(Qt::IgnoreAction) << 3 << false << true;
    QTest::newRow("column 1") << int(Qt::CopyAction) << 1 << true << false;
    QTest::newRow("no uri list") << int(Qt::CopyAction) << 0 << false << false;
    // Qt passes -1 when a drop has no definite place among the rows, so this must be accepted,
    // unlike column 1.
    QTest::newRow("column -1") << int(Qt::CopyAction) << -1 << true << true;
}

void TestElementListModel::dropRefusals()
{
    QFETCH(int, action);
    QFETCH(int, column);
    QFETCH(bool, uriList);
    QFETCH(bool, result);
    const QString image = writeImage(m_setup.filePath(QStringLiteral("one.png")), QSize(4, 4));
    std::unique_ptr<QMimeData> data(uriList ? uriData({image}) : new QMimeData);
    // The path of a real image, but as plain text: a refusal is then due to the missing URI list
    // and not to a missing file.
    if (!uriList)
        data->setText(image);
    QCOMPARE(m_model->dropMimeData(data.get(), Qt::DropAction(action), 0, column, QModelIndex()),
             result);
    // A true result is not enough to expect a row, because the ignored action also returns true;
    // the data must have been a URI list too.
    QCOMPARE(m_model->rowCount(), result && uriList ? 1 : 0);
}

void TestElementListModel::dropFolderFindsNestedImages()
{
    // A folder of its own, because the drop searches the whole tree and files from elsewhere would
    // add names to the result.
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("a/b"));
    writeImage(folder.filePath(QStringLiteral("top.png")), QSize(4, 4));
    writeImage(folder.filePath(QStringLiteral("a/middle.jpg")), QSize(4, 4));
    writeImage(folder.filePath(QStringLiteral("a/b/deep.bmp")), QSize(4, 4));
    // The same bytes as top.png, which is found, yet "other" is not among the expected names: the
    // suffix decides, not the content.
    QVERIFY(QFile::copy(folder.filePath(QStringLiteral("top.png")),
                        folder.filePath(QStringLiteral("a/b/other.gif"))));
    QFile text(folder.filePath(QStringLiteral("a/notes.txt")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.close();

    std::unique_ptr<QMimeData> data(uriData({folder.path()}));
    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    QStringList names;
    for (int row = 0; row < m_model->rowCount(); ++row)
        names.append(m_model->element(row)->name());
    // The order in which the folders are searched is not under test, so the names are sorted
    // before comparing.
    names.sort();
    QCOMPARE(
        names,
        (QStringList {QStringLiteral("deep"), QStringLiteral("middle"), QStringLiteral("top")}));
}

void TestElementListModel::dropStepsUndoOneByOne()
{
    QStringList paths;
    for (const char *name : {"a.png", "b.png", "c.png"})
        paths.append(writeImage(m_setup.filePath(QString::fromLatin1(name)), QSize(4, 4)));
    auto *existing = new Element(m_model);
    existing->setNameDirect(BodyName::fitted(QStringLiteral("existing")));
    m_model->appendRow(existing);
    std::unique_ptr<QMimeData> data(uriData(paths));
    // Called directly with a body as the parent, which the flags would keep a view from doing. The
    // files are still appended at the end, so the existing body stays in row 0.
    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, 0, 0, m_model->index(0, 0)));
    QCOMPARE(m_model->undoStack()->count(), 3);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(m_model->undoStack()->text(i), QStringLiteral("Add file"));
    QCOMPARE(m_model->element(0), existing);
    // Takes back the last file alone: of "existing", "a", "b" and "c" three rows remain, with "b"
    // in row 2.
    m_model->undoStack()->undo();
    QCOMPARE(m_model->rowCount(), 3);
    QCOMPARE(m_model->element(2)->name(), QStringLiteral("b"));
}

void TestElementListModel::dropFolderWithLinkToAncestorEnds()
{
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("inner"));
    writeImage(folder.filePath(QStringLiteral("inner/a.png")), QSize(4, 4));
    // inner/up leads back to the top folder. A search that followed it would meet a.png again as
    // inner/up/inner/a.png, and so on down; the single row expected shows that it does not.
    QVERIFY(QFile::link(folder.path(), folder.filePath(QStringLiteral("inner/up"))));
    std::unique_ptr<QMimeData> data(uriData({folder.path()}));
    QVERIFY(m_model->dropMimeData(data.get(), Qt::CopyAction, -1, -1, QModelIndex()));
    QCOMPARE(m_model->rowCount(), 1);
}

void TestElementListModel::cloneElement()
{
    const QString path = writeImage(m_setup.filePath(QStringLiteral("hero.png")), QSize(8, 8));
    m_model->addImageFile(path);
    Element *source = m_model->element(0);
    auto *circle = new FixtureCircle(source);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(1, 2), 3)));
    source->insertFixture(circle);
    // Adding the file has marked the document as modified. Clearing the flag lets the check
    // further down show that cloning sets it.
    m_model->setModified(false);

    QVERIFY(m_model->cloneElement(m_model->index(0, 0)));
    QCOMPARE(m_model->rowCount(), 2);
    Element *copy = m_model->element(1);
    QCOMPARE(copy->name(), QStringLiteral("hero (2)"));
    QCOMPARE(source->name(), QStringLiteral("hero"));
    QVERIFY(copy->isImageLoaded());
    QCOMPARE(copy->fixtures().size(), 1);
    // The copy has a circle of its own; a shared pointer would make both bodies refer to one
    // fixture.
    QVERIFY(copy->fixtures().constFirst() != circle);
    // Earlier steps are still on the stack, so the clone's text is looked up at the last position
    // and not at 0.
    QCOMPARE(m_model->undoStack()->text(m_model->undoStack()->count() - 1),
             QStringLiteral("clone body"));
    QVERIFY(m_model->isModified());
    // Undoes the clone but not the added file before it, so the source body remains.
    m_model->undoStack()->undo();
    QCOMPARE(m_model->rowCount(), 1);
}

void TestElementListModel::cloneRefusesBadIndexes()
{
    QVERIFY(!m_model->cloneElement(QModelIndex()));
    // A valid index is not enough: the row holds a plain item and no Element, so cloning returns
    // false and leaves no undo step.
    m_model->appendRow(new QStandardItem(QStringLiteral("plain")));
    QVERIFY(!m_model->cloneElement(m_model->index(0, 0)));
    QCOMPARE(m_model->undoStack()->count(), 0);
}

void TestElementListModel::elementOfOtherItemsIsNull()
{
    m_model->appendRow(new QStandardItem(QStringLiteral("plain")));
    // Row 0 exists but holds no body; rows 5 and -1 lie outside the document. Callers get null in
    // each case and have to check for it.
    QVERIFY(!m_model->element(0));
    QVERIFY(!m_model->element(5));
    QVERIFY(!m_model->element(-1));
}

void TestElementListModel::takeElementIgnoresStrangers()
{
    m_model->appendRow(new Element(m_model));
    ElementListModel other;
    auto *stranger = new Element(&other);
    other.appendRow(stranger);
    // The stranger sits in row 0 of its own document, as does the body here. Taking by row number
    // without checking the item would remove the wrong body.
    m_model->takeElement(stranger);
    m_model->takeElement(nullptr);
    QCOMPARE(m_model->rowCount(), 1);
    QCOMPARE(other.rowCount(), 1);
}

VELTRANE_TEST_WIDGETS_MAIN(TestElementListModel)
#include "tst_elementlistmodel.moc"
