/*
 * Runs bodies against a real document model and an exporter written to disk for each test. Tests
 * build the model with newModel(), give it bodies, then read back values, the undo stack and the
 * observers' count. The stack separates the two kinds of change: the direct setters must leave it
 * empty, while the user's moves and edits must add steps. Image tests write files into one shared
 * temporary folder and check that a header alone gives a size, that pixels are decoded on use, and
 * that a failed decode reaches the bodies concerned.
 */
#include "coordinaterange.h"
#include "decodeelsewhere.h"
#include "documenttestsupport.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturepolygon.h"
#include "gimagecache.h"
#include "heldvalues.h"
#include "madevalues.h"
#include "pngheaderonly.h"
#include "testmain.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cmath>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

using namespace DocumentTestSupport;

namespace {

// An anchor given in each of the four frames to a body of 100 x 40, under an
// exporter with y up and one with y down, and the point it is stored as.
void addAnchorFrameRows()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QPointF>("input");
    QTest::addColumn<QPointF>("stored");

    // The plain frames are the editor's, so the direction of the exporter's y axis changes
    // nothing: a relative y of 0.25 on a height of 40 is 10 in both rows.
    QTest::newRow("abs, up") << false << "abs" << QPointF(10, 30) << QPointF(10, 30);
    QTest::newRow("abs, down") << true << "abs" << QPointF(10, 30) << QPointF(10, 30);
    QTest::newRow("rel, up") << false << "rel" << QPointF(0.1, 0.25) << QPointF(10, 10);
    QTest::newRow("rel, down") << true << "rel" << QPointF(0.1, 0.25) << QPointF(10, 10);
    QTest::newRow("exporter abs, up")
        << false << "exporterAbs" << QPointF(10, 30) << QPointF(10, 30);
    // With y down the exporter measures from the opposite edge, so its 30 is stored as 40 - 30 =
    // 10.
    QTest::newRow("exporter abs, down")
        << true << "exporterAbs" << QPointF(10, 30) << QPointF(10, 10);
    QTest::newRow("exporter rel, up")
        << false << "exporterRel" << QPointF(0.1, 0.25) << QPointF(10, 10);
    // The fraction is scaled first and then turned over: 0.25 of 40 is 10 in the exporter's frame,
    // stored as 40 - 10 = 30.
    QTest::newRow("exporter rel, down")
        << true << "exporterRel" << QPointF(0.1, 0.25) << QPointF(10, 30);
}

} // namespace

// A body: values, images, anchor frames and fixture list steps.
class TestElement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    // Qt Test takes a slot ending in _data as the source of rows for the slot of the same name,
    // and calls that slot once for each row. The two names must stay in step.
    void createdFromFileLoadsAndPlacesTheAnchor_data();
    void createdFromFileLoadsAndPlacesTheAnchor();
    void anExportersDefaultPastTheRangeStartsAtItsEnd_data();
    void anExportersDefaultPastTheRangeStartsAtItsEnd();
    void withoutExporterTheAnchorStaysUnset();
    void readsTheAnchorInBothFrames_data();
    void readsTheAnchorInBothFrames();
    void writesTheAnchorFromBothFrames_data();
    void writesTheAnchorFromBothFrames();
    void anchorMovesAreUndoSteps_data();
    void anchorMovesAreUndoSteps();
    void anchorMovesPastTheRangeAreRefused_data();
    void anchorMovesPastTheRangeAreRefused();
    void anchorSettersNotifyObservers();
    void everyAnchorSetLandsOnAWholeExporterPixel_data();
    void everyAnchorSetLandsOnAWholeExporterPixel();
    void restoredAnchorStaysAsItWas();
    void anchorMoveUndoPutsBackWhatTheBodyHeld_data();
    void anchorMoveUndoPutsBackWhatTheBodyHeld();

    void imageFileNameIsClamped_data();
    void imageFileNameIsClamped();
    void imagePathsStayUniqueAndSorted();
    void removingTheCurrentImageChoosesAnother();
    void removingTheCurrentImageDirectlyRecordsNothing();
    void loadCurrentImageChoosesTheFirstFile();
    void undoingTheCurrentImageReloadsIt();

    void refusesFilesThatAreNotImages_data();
    void refusesFilesThatAreNotImages();
    void fifoDoesNotBlock();
    void declaredSizeLimit_data();
    void declaredSizeLimit();
    void headerOnlyFileAboveTheLimitIsRefused();
    void failedLoadKeepsSizeAndTellsWhy();
    void failedDecodeElsewhereReddensEveryBodyOnTheFile_data();
    void failedDecodeElsewhereReddensEveryBodyOnTheFile();
    void aDecodeOfNoPixelsIsNoSize();
    void unusableSpriteNamesItsReason_data();
    void unusableSpriteNamesItsReason();
    void knownSizeDefersDecodingButNotItsOutcome_data();
    void knownSizeDefersDecodingButNotItsOutcome();
    void pixelsAreDecodedOnFirstUse();
    void framePixmapReadsEachFrame();
    void addedBodyHoldsItsSizeNotItsPixels();
    void bodiesOnOneFileShareOneDecode();

    void relativeAnchorOfUnknownSizeIsZero_data();
    void relativeAnchorOfUnknownSizeIsZero();
    void roles();
    void editRoleRenamesAsOneStep();
    void fixtureListSteps();

private:
    // Replaces m_model, so pointers to an earlier model or to its bodies are dead after the call.
    ElementListModel *newModel(bool yDown, const QPointF &defaultAnchor = QPointF(0.5, 0.5));
    // A body of 100 x 40 with its anchor at (1, 2), alone in a new model.
    Element *bodyWithAnchor(bool yDown);
    QString image(const QString &name, const QSize &size, const QColor &color = Qt::red);

    // Shared by all tests of the class. A file left by one test or row is still there for the
    // next, so a test that needs a path without a file has to remove it or use a name of its own.
    QTemporaryDir m_dir;
    // Owned here. The list grows with each newModel() call within a test and is emptied by
    // cleanup().
    QList<Exporter *> m_exporters;
    // Owned here, and null between tests, so that newModel() can delete it unconditionally.
    ElementListModel *m_model = nullptr;
};

void TestElement::initTestCase()
{
    QVERIFY(m_dir.isValid());
}

// Runs after each row. The model goes first because it still points to its exporter. Bodies that a
// test keeps on its stack are gone by now, so none outlives the model it was made with.
void TestElement::cleanup()
{
    delete m_model;
    m_model = nullptr;
    qDeleteAll(m_exporters);
    m_exporters.clear();
}

ElementListModel *TestElement::newModel(bool yDown, const QPointF &defaultAnchor)
{
    ExporterSettings settings;
    settings.yDown = yDown;
    settings.defaultAnchorRel = defaultAnchor;
    // The running number gives each exporter of one test a folder of its own. Cleanup empties the
    // list, so the numbers start at 0 again in the next test.
    const QString name = QStringLiteral("exporter%1").arg(m_exporters.size());
    // The list takes ownership before the model receives the bare pointer. The exporter of the
    // previous model stays alive until cleanup, which allows the old model to be deleted after
    // this line.
    m_exporters.append(makeExporter(m_dir.path(), name, settings).release());
    delete m_model;
    m_model = new ElementListModel;
    m_model->setExporter(m_exporters.last());
    return m_model;
}

// Prepares a body without leaving a step on the undo stack, so a test that moves the anchor can
// expect a count of exactly 1. The model owns the body once the row is appended.
Element *TestElement::bodyWithAnchor(bool yDown)
{
    newModel(yDown);
    auto *element = new Element(m_model);
    m_model->appendRow(element);
    element->setSizeDirect(QSize(100, 40));
    element->setAnchorPointAbs(RangedPoint::fitted(QPointF(1, 2)));
    return element;
}

// Overwrites a file of the same name, which some tests use to change the pixels behind a path that
// a body already holds.
QString TestElement::image(const QString &name, const QSize &size, const QColor &color)
{
    return writeImage(m_dir.filePath(name), size, color);
}

void TestElement::createdFromFileLoadsAndPlacesTheAnchor_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QPointF>("defaultAnchor");
    QTest::addColumn<QPointF>("anchor");

    QTest::newRow("centre, up") << false << QPointF(0.5, 0.5) << QPointF(50, 20);
    QTest::newRow("centre, down") << true << QPointF(0.5, 0.5) << QPointF(50, 20);
    // The default is a fraction in the exporter's frame. With y up, 0.125 of 40 is stored as 5;
    // with y down, as 40 - 5 = 35. The centred rows cannot tell the two directions apart, these
    // can.
    QTest::newRow("off centre, up") << false << QPointF(0.25, 0.125) << QPointF(25, 5);
    QTest::newRow("off centre, down") << true << QPointF(0.25, 0.125) << QPointF(25, 35);
}

void TestElement::createdFromFileLoadsAndPlacesTheAnchor()
{
    QFETCH(bool, yDown);
    QFETCH(QPointF, defaultAnchor);
    QFETCH(QPointF, anchor);
    newModel(yDown, defaultAnchor);
    const QString path = image(QStringLiteral("hero.png"), QSize(100, 40));
    Element element(m_model, QStringLiteral("hero"), path);
    QVERIFY(element.isImageLoaded());
    QCOMPARE(element.imageSize(), QSize(100, 40));
    QCOMPARE(element.name(), QStringLiteral("hero"));
    QCOMPARE(element.currentImageName(), path);
    QCOMPARE(element.imageFileNames(), QStringList {path});
    QCOMPARE(element.anchorPointAbs(), anchor);
    // Reading the anchor back in the exporter's frame must give the default again, so the way in
    // and the way out turn y over alike.
    QCOMPARE(element.exporterAnchorPointRel(), defaultAnchor);
    // Making a body, with its image and its anchor, is no step by itself.
    QCOMPARE(m_model->undoStack()->count(), 0);
}

void TestElement::anExportersDefaultPastTheRangeStartsAtItsEnd_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QPointF>("defaultAnchor");
    QTest::addColumn<QPointF>("anchor");

    const double top = CoordinateRange::maximumMagnitude;
    // Each coordinate is fitted on its own: x is cut to the end of the range while y keeps its
    // ordinary 20.
    QTest::newRow("far right, up") << false << QPointF(1e30, 0.5) << QPointF(top, 20);
    QTest::newRow("far left, down") << true << QPointF(-1e5, 0.5) << QPointF(-top, 20);
    // Turning y over comes before the fitting: 40 minus infinity is minus infinity, which lands on
    // the lower end. A value that is no number has no nearer end and becomes 0.
    QTest::newRow("infinitely high, down") << true << QPointF(0.5, qInf()) << QPointF(50, -top);
    QTest::newRow("no number, up") << false << QPointF(qQNaN(), 0.5) << QPointF(0, 20);
}

// A new body's anchor is a coordinate like any other, whatever float an
// exporter gives as its default.
void TestElement::anExportersDefaultPastTheRangeStartsAtItsEnd()
{
    QFETCH(bool, yDown);
    QFETCH(QPointF, defaultAnchor);
    QFETCH(QPointF, anchor);
    newModel(yDown, defaultAnchor);
    Element element(m_model, QStringLiteral("hero"),
                    image(QStringLiteral("hero.png"), QSize(100, 40)));
    QCOMPARE(element.anchorPointAbs(), anchor);
    QCOMPARE(m_model->undoStack()->count(), 0);
}

// Assigns a model directly, since newModel() would give it an exporter. The stored value has to
// stay unset, while the getter still answers with the zero point. A test of the getter alone could
// not tell this from an anchor placed at zero.
void TestElement::withoutExporterTheAnchorStaysUnset()
{
    m_model = new ElementListModel;
    Element element(m_model, QStringLiteral("hero"),
                    image(QStringLiteral("hero.png"), QSize(100, 40)));
    QVERIFY(!element.ownValues().anchorPointAbs);
    QCOMPARE(element.anchorPointAbs(), QPointF());
}

void TestElement::readsTheAnchorInBothFrames_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QPointF>("exporterAbs");
    QTest::addColumn<QPointF>("exporterRel");

    QTest::newRow("up") << false << QPointF(10, 30) << QPointF(0.1, 0.75);
    // The stored y of 30 is 40 - 30 = 10 from the exporter's side, and 10 / 40 gives 0.25.
    QTest::newRow("down") << true << QPointF(10, 10) << QPointF(0.1, 0.25);
}

void TestElement::readsTheAnchorInBothFrames()
{
    QFETCH(bool, yDown);
    QFETCH(QPointF, exporterAbs);
    QFETCH(QPointF, exporterRel);
    newModel(yDown);
    Element element(m_model);
    element.setSizeDirect(QSize(100, 40));
    element.setAnchorPointAbs(RangedPoint::fitted(QPointF(10, 30)));
    QCOMPARE(element.anchorPointRel(), QPointF(0.1, 0.75));
    QCOMPARE(element.exporterAnchorPointAbs(), exporterAbs);
    QCOMPARE(element.exporterAnchorPointRel(), exporterRel);
    // Any point is converted by the body's height, not just the anchor: a y of 0 becomes 40 when y
    // points down.
    QCOMPARE(element.toExporterCoordinates(QPointF(3, 0)), yDown ? QPointF(3, 40) : QPointF(3, 0));
}

void TestElement::writesTheAnchorFromBothFrames_data()
{
    addAnchorFrameRows();
}

// The frame column chooses the setter. All four must arrive at the same stored pixel without an
// undo step and without marking the document as modified, as these setters also serve code that is
// not acting for the user.
void TestElement::writesTheAnchorFromBothFrames()
{
    QFETCH(bool, yDown);
    QFETCH(QString, frame);
    QFETCH(QPointF, input);
    QFETCH(QPointF, stored);
    newModel(yDown);
    Element element(m_model);
    element.setSizeDirect(QSize(100, 40));
    if (frame == QLatin1String("abs"))
        element.setAnchorPointAbs(RangedPoint::fitted(input));
    else if (frame == QLatin1String("rel"))
        element.setAnchorPointRel(input);
    else if (frame == QLatin1String("exporterAbs"))
        element.setExporterAnchorPointAbs(input);
    else
        element.setExporterAnchorPointRel(input);
    QCOMPARE(element.anchorPointAbs(), stored);
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->isModified());
}

void TestElement::anchorMovesAreUndoSteps_data()
{
    addAnchorFrameRows();
}

// The recorded counterpart of the setters, with the same rows. The two plain moves are given the
// point before as well as the new one, while the exporter moves take only the new one. One undo
// must return to (1, 2) from each frame.
void TestElement::anchorMovesAreUndoSteps()
{
    QFETCH(bool, yDown);
    QFETCH(QString, frame);
    QFETCH(QPointF, input);
    QFETCH(QPointF, stored);
    Element *element = bodyWithAnchor(yDown);
    if (frame == QLatin1String("abs"))
        element->moveAnchorPointAbs(QPointF(1, 2), input);
    else if (frame == QLatin1String("rel"))
        element->moveAnchorPointRel(element->anchorPointRel(), input);
    else if (frame == QLatin1String("exporterAbs"))
        element->moveExporterAnchorPointAbs(input);
    else
        element->moveExporterAnchorPointRel(input);
    QUndoStack *stack = m_model->undoStack();
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("move anchorpoint"));
    QCOMPARE(element->anchorPointAbs(), stored);
    QVERIFY(m_model->isModified());
    stack->undo();
    QCOMPARE(element->anchorPointAbs(), QPointF(1, 2));
    stack->redo();
    QCOMPARE(element->anchorPointAbs(), stored);
}

void TestElement::anchorMovesPastTheRangeAreRefused_data()
{
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QPointF>("input");
    QTest::addColumn<bool>("accepted");
    const double top = CoordinateRange::maximumMagnitude;
    // The ends themselves are allowed. The body's exporter has y down, so the lower end reads as
    // 40 plus the maximum in the exporter's frame; the row passes because the range applies to the
    // stored pixel.
    QTest::newRow("pixel at the range's ends") << "abs" << QPointF(top, -top) << true;
    QTest::newRow("pixel 1e300") << "abs" << QPointF(1e300, 0) << false;
    QTest::newRow("pixel no number") << "abs" << QPointF(qQNaN(), 0) << false;
    // The fraction is judged by the pixel it leads to: 1e5 of a width of 100 is 1e7, which lies
    // past the range.
    QTest::newRow("relative 1e5 of a side of 100") << "rel" << QPointF(1e5, 0) << false;
    QTest::newRow("exporter pixel past the range") << "exporterAbs" << QPointF(0, 2e6) << false;
    QTest::newRow("exporter relative past the range") << "exporterRel" << QPointF(0, -1e5) << false;
}

// Every way a user moves the anchor asks the range, as the reader does.
void TestElement::anchorMovesPastTheRangeAreRefused()
{
    QFETCH(QString, frame);
    QFETCH(QPointF, input);
    QFETCH(bool, accepted);
    Element *element = bodyWithAnchor(true);
    bool moved = false;
    if (frame == QLatin1String("abs"))
        moved = element->moveAnchorPointAbs(QPointF(1, 2), input);
    else if (frame == QLatin1String("rel"))
        moved = element->moveAnchorPointRel(element->anchorPointRel(), input);
    else if (frame == QLatin1String("exporterAbs"))
        moved = element->moveExporterAnchorPointAbs(input);
    else
        moved = element->moveExporterAnchorPointRel(input);
    // A refused move reports false, adds no step and leaves the anchor where it was. It is not cut
    // to the range, unlike an exporter's default.
    QCOMPARE(moved, accepted);
    QCOMPARE(m_model->undoStack()->count(), accepted ? 1 : 0);
    QCOMPARE(element->anchorPointAbs(), accepted ? input : QPointF(1, 2));
}

// Pins how often the observers are told. The pixel setter announces one change, the relative
// setter two, and the two exporter setters add two between them. A changed count here means that
// views refresh more or less often than before.
void TestElement::anchorSettersNotifyObservers()
{
    newModel(false);
    Element element(m_model);
    element.setSizeDirect(QSize(10, 10));
    CountingObserver observer;
    element.addObserver(&observer);
    element.setAnchorPointAbs(RangedPoint::fitted(QPointF(1, 1)));
    QCOMPARE(observer.changes, 1);
    element.setAnchorPointRel(QPointF(0.5, 0.5));
    QCOMPARE(observer.changes, 3);
    element.setExporterAnchorPointRel(QPointF(0.5, 0.5));
    element.setExporterAnchorPointAbs(QPointF(0.5, 0.5));
    QCOMPARE(observer.changes, 5);
    // The observer is declared after the body and so destroyed before it. It must be taken off
    // first, or the body would keep a pointer to an object that is gone.
    element.removeObserver(&observer);
}

// On an odd side a fraction or a half names no pixel; the anchor lands on the
// whole pixel of the exporter's frame nearest to it, a half going up in that
// frame, so the same input can land one pixel apart in the editor's frame
// under the two directions.
void TestElement::everyAnchorSetLandsOnAWholeExporterPixel_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QString>("frame");
    QTest::addColumn<QPointF>("input");
    QTest::addColumn<QPointF>("stored");

    const QSize odd(127, 63);
    const QSize even(128, 64);
    // Half of 127 x 63 is (63.5, 31.5), and both halves go up to (64, 32).
    QTest::newRow("new body, odd, up") << false << odd << "new" << QPointF(0.5, 0.5)
                                       << QPointF(64, 32);
    // The rounding happens in the exporter's frame: 31.5 goes up to 32 there, which is 63 - 32 =
    // 31 as stored.
    QTest::newRow("new body, odd, down") << true << odd << "new" << QPointF(0.5, 0.5)
                                         << QPointF(64, 31);
    // On even sides the centre is whole already, so both directions agree.
    QTest::newRow("new body, even, down") << true << even << "new" << QPointF(0.5, 0.5)
                                          << QPointF(64, 32);
    QTest::newRow("abs, odd, up") << false << odd << "abs" << QPointF(10.4, 20.5)
                                  << QPointF(10, 21);
    // A stored 20.5 is 63 - 20.5 = 42.5 for the exporter. It rounds up to 43, and 63 - 43 gives
    // 20, one less than with y up.
    QTest::newRow("abs, odd, down") << true << odd << "abs" << QPointF(10.4, 20.5)
                                    << QPointF(10, 20);
    QTest::newRow("rel, odd, up") << false << odd << "rel" << QPointF(0.5, 1) << QPointF(64, 63);
    QTest::newRow("rel, odd, down") << true << odd << "rel" << QPointF(0.5, 0.5)
                                    << QPointF(64, 31);
    QTest::newRow("rel, even, up") << false << even << "rel" << QPointF(0.5, 0.5)
                                   << QPointF(64, 32);
    // The input is in the exporter's frame already: (10.5, 20.5) rounds to (11, 21), and y is
    // stored as 63 - 21 = 42.
    QTest::newRow("exporter abs, odd, down")
        << true << odd << "exporterAbs" << QPointF(10.5, 20.5) << QPointF(11, 42);
    // Ordinary fractions go to the nearest pixel: 0.3 of 127 is 38.1 and 0.7 of 63 is 44.1, giving
    // (38, 44).
    QTest::newRow("exporter rel, odd, up")
        << false << odd << "exporterRel" << QPointF(0.3, 0.7) << QPointF(38, 44);
    QTest::newRow("exporter rel, odd, down")
        << true << odd << "exporterRel" << QPointF(0.5, 0) << QPointF(64, 63);
    // A quarter of 128 x 64 is (32, 16) without rounding, stored with y as 64 - 16 = 48.
    QTest::newRow("exporter rel, even, down")
        << true << even << "exporterRel" << QPointF(0.25, 0.25) << QPointF(32, 48);
}

void TestElement::everyAnchorSetLandsOnAWholeExporterPixel()
{
    QFETCH(bool, yDown);
    QFETCH(QSize, size);
    QFETCH(QString, frame);
    QFETCH(QPointF, input);
    QFETCH(QPointF, stored);
    // The input doubles as the exporter's default anchor, which is what the rows named "new" test.
    // The other rows set their anchor afterwards, so the default does not show in their result.
    newModel(yDown, input);
    std::unique_ptr<Element> element;
    if (frame == QLatin1String("new")) {
        // This constructor reads the image, so the size and the anchor both come from the file.
        // The bodies in the other branch have no image and are given their size by hand before the
        // anchor, since fractions and the turned y need it.
        element = std::make_unique<Element>(m_model, QStringLiteral("odd"),
                                            image(QStringLiteral("landing.png"), size));
    } else {
        element = std::make_unique<Element>(m_model);
        element->setSizeDirect(size);
        if (frame == QLatin1String("abs"))
            element->setAnchorPointAbs(RangedPoint::fitted(input));
        else if (frame == QLatin1String("rel"))
            element->setAnchorPointRel(input);
        else if (frame == QLatin1String("exporterAbs"))
            element->setExporterAnchorPointAbs(input);
        else
            element->setExporterAnchorPointRel(input);
    }
    QCOMPARE(element->imageSize(), size);
    QCOMPARE(element->anchorPointAbs(), stored);
    // Wholeness is asked of the exporter's coordinate, because that is the frame in which the
    // anchor lands.
    const QPointF shown = element->exporterAnchorPointAbs();
    QCOMPARE(shown, QPointF(std::round(shown.x()), std::round(shown.y())));
    // Landing a point that has landed must not shift it again; otherwise an anchor would creep a
    // little with each set.
    QCOMPARE(element->landedAnchorPoint(stored), stored);
}

// A project read from a file keeps its anchor, whole or not, until the user
// sets one.
void TestElement::restoredAnchorStaysAsItWas()
{
    newModel(true);
    Element element(m_model);
    element.setSizeDirect(QSize(127, 63));
    CountingObserver observer;
    element.addObserver(&observer);
    // On this size any of the ordinary setters would round (63.5, 31.5). The restoring one keeps
    // it, and still tells the observers once.
    element.restoreAnchorPointAbs(RangedPoint::fitted(QPointF(63.5, 31.5)));
    QCOMPARE(element.anchorPointAbs(), QPointF(63.5, 31.5));
    QCOMPARE(observer.changes, 1);
    element.removeObserver(&observer);
}

void TestElement::anchorMoveUndoPutsBackWhatTheBodyHeld_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<bool>("relative");
    QTest::addColumn<QSize>("sizeBeforeUndo");
    QTest::addColumn<QPointF>("afterUndo");

    const QSize same(127, 63);
    // While the size is unchanged the undo gives back the exact halves, not a landed pixel,
    // whether the move was made in pixels or in fractions.
    QTest::newRow("pixel, up") << false << false << same << QPointF(63.5, 31.5);
    QTest::newRow("pixel, down") << true << false << same << QPointF(63.5, 31.5);
    QTest::newRow("relative, up") << false << true << same << QPointF(63.5, 31.5);
    QTest::newRow("relative, down") << true << true << same << QPointF(63.5, 31.5);
    // The relative point before on the image now shown, landed.
    QTest::newRow("relative, another size, up")
        << false << true << QSize(255, 127) << QPointF(128, 64);
    // The anchor before was half of each side. On 255 x 127 that is (127.5, 63.5), which lands on
    // (128, 64) with y up. With y down the exporter's 64 is stored as 127 - 64 = 63.
    QTest::newRow("relative, another size, down")
        << true << true << QSize(255, 127) << QPointF(128, 63);
}

// From an anchor that an older project held between two pixels: the move
// lands, its undo puts the anchor back as the project held it.
void TestElement::anchorMoveUndoPutsBackWhatTheBodyHeld()
{
    QFETCH(bool, yDown);
    QFETCH(bool, relative);
    QFETCH(QSize, sizeBeforeUndo);
    QFETCH(QPointF, afterUndo);
    newModel(yDown);
    auto *element = new Element(m_model);
    m_model->appendRow(element);
    element->setSizeDirect(QSize(127, 63));
    // An ordinary setter would land the anchor here, and there would be no half left for the undo
    // to bring back.
    element->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(63.5, 31.5)));
    if (relative)
        element->moveAnchorPointRel(element->anchorPointRel(), QPointF(0.5, 1));
    else
        element->moveAnchorPointAbs(element->anchorPointAbs(), QPointF(63.5, 62.5));
    // The relative move to (0.5, 1) ends on (64, 63) in both directions. The pixel move to y 62.5
    // differs: with y up it rounds to 63, with y down the exporter's 0.5 rounds to 1, stored as 63
    // - 1 = 62.
    const QPointF moved = relative ? QPointF(64, 63) : QPointF(64, yDown ? 62 : 63);
    QCOMPARE(element->anchorPointAbs(), moved);
    // The size changes without a step of its own, so the undo below still takes back the anchor
    // move.
    element->setSizeDirect(sizeBeforeUndo);
    m_model->undoStack()->undo();
    QCOMPARE(element->anchorPointAbs(), afterUndo);
    // The size of the first move is put back before the redo, since a relative step gives a pixel
    // that depends on the size at that moment.
    element->setSizeDirect(QSize(127, 63));
    m_model->undoStack()->redo();
    QCOMPARE(element->anchorPointAbs(), moved);
}

void TestElement::imageFileNameIsClamped_data()
{
    QTest::addColumn<int>("n");
    QTest::addColumn<QString>("expected");
    // An index before the start gives the first name and one past the end gives the last, so -3
    // reads "a" and 7 reads "c" from a list of three.
    QTest::newRow("negative") << -3 << "a";
    QTest::newRow("first") << 0 << "a";
    QTest::newRow("middle") << 1 << "b";
    QTest::newRow("past the end") << 7 << "c";
}

void TestElement::imageFileNameIsClamped()
{
    QFETCH(int, n);
    QFETCH(QString, expected);
    newModel(false);
    Element element(m_model);
    // With no names there is nothing to clamp to, and the answer is an empty string.
    QVERIFY(element.imageFileName(0).isEmpty());
    QCOMPARE(element.imageCount(), 0);
    // Added out of order on purpose: the rows expect positions in the sorted list, not in the
    // order of adding.
    for (const char *name : {"c", "a", "b"})
        element.addImageFileNameDirect(ProjectPath::fitted(QString::fromLatin1(name)));
    QCOMPARE(element.imageFileName(n), expected);
}

// Four additions, one of them a repeat, must give three names, three steps and three
// announcements. The order goes by character code, so the capital "B.png" comes before "a.png".
void TestElement::imagePathsStayUniqueAndSorted()
{
    newModel(false);
    auto *element = new Element(m_model);
    m_model->appendRow(element);
    CountingObserver observer;
    element->addObserver(&observer);
    element->addImageFileName(madePath(QStringLiteral("b.png")));
    element->addImageFileName(madePath(QStringLiteral("a.png")));
    element->addImageFileName(madePath(QStringLiteral("B.png")));
    element->addImageFileName(madePath(QStringLiteral("a.png")));
    QCOMPARE(
        element->imageFileNames(),
        (QStringList {QStringLiteral("B.png"), QStringLiteral("a.png"), QStringLiteral("b.png")}));
    QCOMPARE(m_model->undoStack()->count(), 3);
    QCOMPARE(observer.changes, 3);
    // Removing a name that the body does not hold records nothing.
    element->removeImageFileName(QStringLiteral("missing.png"));
    QCOMPARE(m_model->undoStack()->count(), 3);
    element->removeObserver(&observer);
}

void TestElement::removingTheCurrentImageChoosesAnother()
{
    newModel(false);
    const QString a = image(QStringLiteral("a.png"), QSize(4, 4));
    const QString b = image(QStringLiteral("b.png"), QSize(8, 6));
    auto *element = new Element(m_model, QStringLiteral("body"), a);
    m_model->appendRow(element);
    // Added directly, so the stack holds only what the removals record, and undoing everything
    // still leaves both names in the list.
    element->addImageFileNameDirect(ProjectPath::fitted(b));
    QUndoStack *stack = m_model->undoStack();

    element->removeImageFileName(a);
    QCOMPARE(element->currentImageName(), b);
    QCOMPARE(element->imageSize(), QSize(8, 6));
    // One removal of the shown image makes two steps: the shorter list first, then the choice of
    // the image that remains. A removal can therefore take two undos to reverse.
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->text(0), QStringLiteral("value change (imageFileNames)"));
    QCOMPARE(stack->text(1), QStringLiteral("value change (currentImageName)"));

    // With no file left to choose, the current name becomes empty and the body counts as having no
    // image.
    element->removeImageFileName(b);
    QVERIFY(element->imageFileNames().isEmpty());
    QVERIFY(element->currentImageName().isEmpty());
    QVERIFY(!element->isImageLoaded());

    while (stack->canUndo())
        stack->undo();
    // After undoing everything the first image is loaded again, not just named, so its own size of
    // 4 x 4 is back too.
    QCOMPARE(element->imageFileNames(), (QStringList {a, b}));
    QCOMPARE(element->currentImageName(), a);
    QVERIFY(element->isImageLoaded());
    QCOMPARE(element->imageSize(), QSize(4, 4));
}

// The direct removal makes the same choice of a remaining image and takes over its size, but
// neither the stack nor the modified flag may show it.
void TestElement::removingTheCurrentImageDirectlyRecordsNothing()
{
    newModel(false);
    const QString a = image(QStringLiteral("a.png"), QSize(4, 4));
    const QString b = image(QStringLiteral("b.png"), QSize(8, 6));
    Element element(m_model, QStringLiteral("body"), a);
    element.addImageFileNameDirect(ProjectPath::fitted(b));
    element.removeImageFileNameDirect(a);
    QCOMPARE(element.currentImageName(), b);
    QCOMPARE(element.imageSize(), QSize(8, 6));
    QCOMPARE(m_model->undoStack()->count(), 0);
    QVERIFY(!m_model->isModified());
}

void TestElement::loadCurrentImageChoosesTheFirstFile()
{
    newModel(false);
    const QString a = image(QStringLiteral("a.png"), QSize(4, 4));
    auto *element = new Element(m_model);
    m_model->appendRow(element);
    element->addImageFileNameDirect(ProjectPath::fitted(a));
    element->loadCurrentImage();
    QCOMPARE(element->currentImageName(), a);
    QVERIFY(element->isImageLoaded());
    // The body had a file but no current name. Choosing the first one is recorded, even though the
    // user asked only for loading.
    QCOMPARE(m_model->undoStack()->count(), 1);

    // An empty current name is a choice, not a missing one.
    auto *other = new Element(m_model);
    m_model->appendRow(other);
    other->addImageFileNameDirect(ProjectPath::fitted(a));
    HeldValues::hold(*other, QStringLiteral("currentImageName"), QStringLiteral(""));
    other->loadCurrentImage();
    QVERIFY(other->currentImageName().isEmpty());
    QVERIFY(!other->isImageLoaded());
}

void TestElement::undoingTheCurrentImageReloadsIt()
{
    newModel(false);
    const QString a = image(QStringLiteral("a.png"), QSize(4, 4), Qt::red);
    const QString b = image(QStringLiteral("b.png"), QSize(8, 6), Qt::blue);
    auto *element = new Element(m_model, QStringLiteral("body"), a);
    m_model->appendRow(element);
    element->addImageFileNameDirect(ProjectPath::fitted(b));
    CountingObserver observer;
    element->addObserver(&observer);

    // Each change of the current image, by hand, by undo or by redo, must announce exactly one
    // change. Calling image() in between shows that the pixels follow the name.
    element->setCurrentImageName(madePath(b));
    QCOMPARE(element->image().size(), QSize(8, 6));
    QCOMPARE(observer.changes, 1);
    QUndoStack *stack = m_model->undoStack();
    QCOMPARE(stack->count(), 1);

    stack->undo();
    QCOMPARE(element->currentImageName(), a);
    QCOMPARE(element->image().size(), QSize(4, 4));
    QCOMPARE(element->imageSize(), QSize(4, 4));
    // The size could come from a stored value; the red pixel shows that the first file itself is
    // being read again.
    QCOMPARE(QColor(element->image().pixel(0, 0)), QColor(Qt::red));
    QCOMPARE(observer.changes, 2);

    stack->redo();
    QCOMPARE(element->currentImageName(), b);
    QCOMPARE(element->imageSize(), QSize(8, 6));
    QCOMPARE(observer.changes, 3);

    // Setting the name that is current already adds no step.
    element->setCurrentImageName(madePath(b));
    QCOMPARE(stack->count(), 1);
    element->removeObserver(&observer);
}

void TestElement::refusesFilesThatAreNotImages_data()
{
    QTest::addColumn<QString>("path");
    QTest::newRow("missing") << m_dir.filePath(QStringLiteral("none.png"));
    QTest::newRow("empty path") << QString();
    // These rows only name paths. The folder and the text file behind them are made in the test
    // itself, before the body is created.
    QTest::newRow("directory") << m_dir.filePath(QStringLiteral("folder.png"));
    QTest::newRow("not an image") << m_dir.filePath(QStringLiteral("text.png"));
    // A device is refused by what it is, not by its content: this one delivers bytes without end,
    // so reading it to the end would never return.
    QTest::newRow("device") << QStringLiteral("/dev/zero");
}

void TestElement::refusesFilesThatAreNotImages()
{
    QFETCH(QString, path);
    QDir(m_dir.path()).mkpath(QStringLiteral("folder.png"));
    QFile text(m_dir.filePath(QStringLiteral("text.png")));
    QVERIFY(text.open(QIODevice::WriteOnly));
    text.write("hello");
    text.close();

    newModel(false);
    Element element(m_model, QStringLiteral("body"), path);
    // The flag, the image and the frame have to agree, because the frame is reached by a path of
    // its own and could otherwise deliver what the body refused.
    QVERIFY(!element.isImageLoaded());
    QVERIFY(element.image().isNull());
    QVERIFY(element.framePixmap(0).isNull());
}

// Opening a FIFO for reading normally waits for a writer. None exists here, so a body that opened
// the path before looking at its kind would hang the test instead of failing it.
void TestElement::fifoDoesNotBlock()
{
    const QString path = m_dir.filePath(QStringLiteral("fifo.png"));
    // mkfifo fails when the path exists, so no other test may use this name in the shared folder.
    QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    newModel(false);
    Element element(m_model, QStringLiteral("body"), path);
    QVERIFY(!element.isImageLoaded());
    QVERIFY(element.framePixmap(0).isNull());
}

void TestElement::declaredSizeLimit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("loads");
    // The limit is on each side, and the largest side itself is allowed. The other side is 1
    // pixel, which keeps the test images small in memory while they reach the limit.
    QTest::newRow("widest allowed") << QSize(Element::maximumImageSide, 1) << true;
    QTest::newRow("too wide") << QSize(Element::maximumImageSide + 1, 1) << false;
    QTest::newRow("too high") << QSize(1, Element::maximumImageSide + 1) << false;
}

void TestElement::declaredSizeLimit()
{
    QFETCH(QSize, size);
    QFETCH(bool, loads);
    const QString path = image(QStringLiteral("large.png"), size);
    newModel(false);
    Element element(m_model, QStringLiteral("body"), path);
    QCOMPARE(element.isImageLoaded(), loads);
    // The limit holds for frames as well as for the body's own image, so both answers are checked
    // on the same file.
    QCOMPARE(element.framePixmap(0).isNull(), !loads);
}

// A few bytes declaring a huge image must never reach the decoder, neither
// as the body's image nor as a frame read for the tracer.
void TestElement::headerOnlyFileAboveTheLimitIsRefused()
{
    const QString crafted = m_dir.filePath(QStringLiteral("crafted.png"));
    QFile file(crafted);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(pngHeaderOnly(QSize(Element::maximumImageSide + 1, 1)));
    file.close();
    newModel(false);

    Element body(m_model, QStringLiteral("body"), crafted);
    QVERIFY(!body.isImageLoaded());

    Element frames(m_model, QStringLiteral("frames"),
                   image(QStringLiteral("first.png"), QSize(2, 2)));
    frames.addImageFileNameDirect(ProjectPath::fitted(crafted));
    // The list is sorted by path, so the position is looked up rather than taken from the order of
    // adding. With two files in the list, 1 minus the position is the other one.
    const int craftedFrame = frames.imageFileNames().indexOf(crafted);
    QVERIFY(frames.framePixmap(craftedFrame).isNull());
    // A refused frame must not spoil its neighbour in the same body.
    QCOMPARE(frames.framePixmap(1 - craftedFrame).size(), QSize(2, 2));
}

// The reason reaches the user through the body's tool tip, as text: the
// path holds markup.
void TestElement::unusableSpriteNamesItsReason_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("reason");

    QTest::newRow("folder") << "folder"
                            << "it is a folder";
    QTest::newRow("FIFO") << "fifo"
                          << "not a regular file";
    // The number is the largest allowed side plus one, so this text has to change together with
    // Element::maximumImageSide.
    QTest::newRow("over the pixel limit") << "large"
                                          << "is too large: 16385 x 1 pixels";
    QTest::newRow("unreadable") << "unreadable"
                                << "Permission denied";
    QTest::newRow("missing") << "missing"
                             << "file not found";
    // An empty reason stands for a file that loads, and the test turns its expectations round on
    // it.
    QTest::newRow("loads") << "image"
                           << "";
}

void TestElement::unusableSpriteNamesItsReason()
{
    QFETCH(QString, kind);
    QFETCH(QString, reason);
    // The slash of the closing tag splits the name into two nested folders, such as "<b>fifo<" and
    // "b>". This is why mkpath is needed, and the whole path still reads as markup in the message.
    const QString folder = m_dir.filePath(QStringLiteral("<b>%1</b>").arg(kind));
    QVERIFY(QDir().mkpath(folder));
    QString path = folder + QStringLiteral("/sprite.png");
    if (kind == QLatin1String("folder")) {
        QVERIFY(QDir().mkpath(path));
    } else if (kind == QLatin1String("fifo")) {
        QCOMPARE(mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else if (kind == QLatin1String("large")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pngHeaderOnly(QSize(Element::maximumImageSide + 1, 1)));
    } else if (kind == QLatin1String("unreadable")) {
        // File permissions do not stop the superuser from reading, so the row could not fail as it
        // expects.
        if (geteuid() == 0)
            QSKIP("the superuser reads every file");
        writeImage(path, QSize(2, 2), Qt::red);
        // The image is valid and only the right to read it is taken away, so the reason must come
        // from opening the file and not from decoding it.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    } else if (kind == QLatin1String("image")) {
        writeImage(path, QSize(2, 2), Qt::red);
    }
    newModel(false);
    Element element(m_model, QStringLiteral("body"), path);

    QCOMPARE(element.isImageLoaded(), reason.isEmpty());
    const QString problem = element.imageProblem();
    // The path has to appear exactly when there is a problem. For the file that loads the first
    // half holds anyway, since every text contains an empty one, and the second half then demands
    // that the path be absent.
    QVERIFY2(problem.contains(reason) && problem.contains(path) == !reason.isEmpty(),
             qPrintable(problem));
    // The comparison minds case: the reason is worded in lower case, and the capitalised wording
    // must not get through.
    QVERIFY2(!problem.contains(QLatin1String("File not found")), qPrintable(problem));
    QCOMPARE(element.data(Element::imageProblemRole).toString(), problem);
}

// A switch to a file that is not there still changes the current name, but the size stays that of
// the last image that could be read. The body keeps its 4 x 4 while the problem role names the new
// file.
void TestElement::failedLoadKeepsSizeAndTellsWhy()
{
    newModel(false);
    const QString a = image(QStringLiteral("a.png"), QSize(4, 4));
    auto *element = new Element(m_model, QStringLiteral("body"), a);
    m_model->appendRow(element);
    QVERIFY(element->data(Element::imageProblemRole).toString().isEmpty());

    QVERIFY(QFile::remove(a));
    element->addImageFileNameDirect(
        ProjectPath::fitted(m_dir.filePath(QStringLiteral("gone.png"))));
    element->setCurrentImageNameDirect(
        ProjectPath::fitted(m_dir.filePath(QStringLiteral("gone.png"))));
    QVERIFY(!element->isImageLoaded());
    QCOMPARE(element->imageSize(), QSize(4, 4));
    QVERIFY(
        element->data(Element::imageProblemRole).toString().contains(QLatin1String("gone.png")));
}

void TestElement::failedDecodeElsewhereReddensEveryBodyOnTheFile_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("reason");
    // The row's word also names the files, so each row works on paths of its own and no result
    // kept for one row's file can answer for another's.
    QTest::newRow("garbage") << "garbage"
                             << "Failed to load image";
    QTest::newRow("truncated") << "truncated"
                               << "Failed to load image";
    QTest::newRow("deleted") << "deleted"
                             << "file not found";
}

// A file that stops reading after its bodies were made: as soon as any
// decode of it fails, wherever it was made, every body on it turns red with
// the reason and tells its observers; a body on another file stays as it is.
void TestElement::failedDecodeElsewhereReddensEveryBodyOnTheFile()
{
    QFETCH(QString, change);
    QFETCH(QString, reason);
    newModel(false);
    const QString path = image(change + QStringLiteral(".png"), QSize(6, 4));
    const QString other = image(change + QStringLiteral("-other.png"), QSize(6, 4));
    QList<Element *> onTheFile;
    // Two bodies share the file and only the first is observed. The second shows that the outcome
    // is sent to all bodies on the file and not just to one that asked.
    for (const QString &name : {QStringLiteral("first"), QStringLiteral("second")}) {
        onTheFile << new Element(m_model, name, path);
        m_model->appendRow(onTheFile.last());
    }
    auto *elsewhere = new Element(m_model, QStringLiteral("elsewhere"), other);
    m_model->appendRow(elsewhere);
    CountingObserver observer;
    onTheFile.first()->addObserver(&observer);

    QFile file(path);
    if (change == QLatin1String("deleted")) {
        QVERIFY(file.remove());
    } else {
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Garbage has no readable header. The other content keeps a header that still declares 6 x
        // 4, so only the decoding of its pixels can reveal the damage.
        file.write(change == QLatin1String("garbage") ? QByteArray(64, 'x')
                                                      : pngHeaderOnly(QSize(6, 4)));
        file.close();
    }
    decodeElsewhere(path);

    for (const Element *body : qAsConst(onTheFile)) {
        // The outcome arrives through the event loop, so the check is repeated while events run. A
        // plain check straight after the decode could still see the old state.
        QTRY_VERIFY(!body->isImageLoaded());
        QVERIFY2(body->data(Element::imageProblemRole).toString().contains(reason),
                 qPrintable(body->data(Element::imageProblemRole).toString()));
        QVERIFY(body->imageProblem().contains(reason));
    }
    // How many announcements a failure makes is left open; at least one is needed for a view to
    // redraw the body.
    QVERIFY(observer.changes > 0);
    QVERIFY(elsewhere->isImageLoaded());
    onTheFile.first()->removeObserver(&observer);
}

// An outcome of no pixels told as a decode, as a conversion that ran out of
// memory once gave, is never the body's size: it keeps the one the project
// holds, and the document stays as it was.
void TestElement::aDecodeOfNoPixelsIsNoSize()
{
    newModel(false);
    const QString path = image(QStringLiteral("nopixels.png"), QSize(6, 4));
    auto *element = new Element(m_model, QStringLiteral("nopixels"), path);
    m_model->appendRow(element);
    // Clears what the setup may have left, so that a step or a modified flag seen at the end can
    // only come from the announcement.
    m_model->undoStack()->clear();
    m_model->setModified(false);
    QSignalSpy told(GImageCache::decodes(), &GImageDecodes::decoded);
    // The null text means that no error is told, so the size of 0 x 0 is the only sign that there
    // are no pixels. The key is that of the present file, so the outcome cannot be put aside as
    // belonging to an older one.
    GImageCache::decodes()->announce(path, GImageCache::fileKey(path), QString(), QSize(0, 0));
    // The spy counts only signals that come after the wait begins, so the announcement has to
    // arrive from the event loop. Without this wait the checks below would pass before anything
    // had been told.
    QVERIFY(told.wait());
    QCOMPARE(element->imageSize(), QSize(6, 4));
    QVERIFY(!m_model->isModified());
    QCOMPARE(m_model->undoStack()->count(), 0);
}

// Reading a body from a project stores its "size" before loading its
// image. The header gives the size at once; whether the pixels decode is
// learnt from the first decode, made elsewhere (here on the test's thread,
// as a worker would) and handed to the body queued. A header that reads
// gives its size even when the pixels then fail.
void TestElement::knownSizeDefersDecodingButNotItsOutcome_data()
{
    QTest::addColumn<QVariant>("storedSize");
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("loads");
    QTest::addColumn<QVariant>("size");

    const QVariant known = QSize(4, 3);
    const QVariant other = QSize(9, 9);
    QTest::newRow("size known, pixels decode") << known << "image" << true << known;
    QTest::newRow("size known, pixels broken") << known << "header only" << false << known;
    // With no file there is no header, so the stored size is all that is left and must be kept.
    QTest::newRow("size known, file missing") << known << "missing" << false << known;
    // The header outranks the stored size: 9 x 9 becomes 4 x 3, here and in the next row, where
    // the pixels fail afterwards.
    QTest::newRow("size differs, pixels decode") << other << "image" << true << known;
    QTest::newRow("size differs, pixels broken") << other << "header only" << false << known;
    QTest::newRow("no size, pixels decode") << QVariant() << "image" << true << known;
    QTest::newRow("no size, pixels broken") << QVariant() << "header only" << false << known;
    // A stored value that is not a QSize is left as it is, although the header could be read.
    QTest::newRow("size of another type")
        << QVariant(QSizeF(4, 3)) << "header only" << false << QVariant(QSizeF(4, 3));
}

void TestElement::knownSizeDefersDecodingButNotItsOutcome()
{
    QFETCH(QVariant, storedSize);
    QFETCH(QString, file);
    QFETCH(bool, loads);
    QFETCH(QVariant, size);

    const QString path = m_dir.filePath(QStringLiteral("sprite.png"));
    // The rows share one path, so a file from the row before would otherwise stand in for the one
    // that should not exist.
    QFile::remove(path);
    if (file == QLatin1String("image")) {
        image(QStringLiteral("sprite.png"), QSize(4, 3));
    } else if (file == QLatin1String("header only")) {
        QFile crafted(path);
        QVERIFY(crafted.open(QIODevice::WriteOnly));
        crafted.write(pngHeaderOnly(QSize(4, 3)));
    }
    newModel(false);
    auto *element = new Element(m_model);
    m_model->appendRow(element);
    // An invalid variant means that the body holds no size at all, which differs from holding one
    // of zero.
    if (storedSize.isValid())
        HeldValues::hold(*element, QStringLiteral("size"), storedSize);
    element->addImageFileNameDirect(ProjectPath::fitted(path));
    // The name and the file list are put in place before the image is loaded, in the state a body
    // has when it is read from a project.
    HeldValues::hold(*element, QStringLiteral("currentImageName"), path);
    element->loadImage(path);

    // Asking for the image makes the first decode. It has to come before the next check, since the
    // loaded flag learns of broken pixels only from that decode, and only once events run.
    QCOMPARE(element->image().isNull(), !loads);
    QTRY_COMPARE(element->isImageLoaded(), loads);
    QCOMPARE(element->ownValues().stored().value(QStringLiteral("size")), size);
    QCOMPARE(element->data(Element::imageProblemRole).toString().isEmpty(), loads);
    if (loads)
        QCOMPARE(element->image().size(), QSize(4, 3));
    // Correcting the size from the header is not an edit by the user, so nothing may be left to
    // undo.
    QCOMPARE(m_model->undoStack()->count(), 0);
}

// The pixels are those of the file when they are used, and using them again
// while the file stays as it is decodes nothing.
void TestElement::pixelsAreDecodedOnFirstUse()
{
    newModel(false);
    const QString path = image(QStringLiteral("sprite.png"), QSize(4, 3), Qt::red);
    auto *element = new Element(m_model);
    m_model->appendRow(element);
    element->setSizeDirect(QSize(4, 3));
    element->addImageFileNameDirect(ProjectPath::fitted(path));
    HeldValues::hold(*element, QStringLiteral("currentImageName"), path);
    element->loadImage(path);
    // The file turns blue after the first load but before any pixel has been asked for. Red
    // showing up below would mean that the load had decoded at once and kept the result.
    image(QStringLiteral("sprite.png"), QSize(4, 3), Qt::blue);
    element->loadImage(path);
    QCOMPARE(QColor(element->image().pixel(0, 0)), QColor(Qt::blue));
    // Taken after the first use, so the frame and the pixmap below must both be served from the
    // decode already made.
    const int decodesBefore = GImageCache::decodeCount();
    QCOMPARE(QColor(element->framePixmap(0).toImage().pixel(0, 0)), QColor(Qt::blue));
    QCOMPARE(QColor(element->pixmap().toImage().pixel(0, 0)), QColor(Qt::blue));
    QCOMPARE(GImageCache::decodeCount(), decodesBefore);

    // Written a second later, so that the file's identity surely changes.
    const QDateTime firstSaved = QFileInfo(path).lastModified();
    image(QStringLiteral("sprite.png"), QSize(4, 3), Qt::green);
    QFile file(path);
    // ReadWrite keeps the content, while opening for writing alone would empty the image. The file
    // has to be open for its time to be set.
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(firstSaved.addSecs(1), QFileDevice::FileModificationTime));
    QCOMPARE(QColor(element->image().pixel(0, 0)), QColor(Qt::green));
}

void TestElement::framePixmapReadsEachFrame()
{
    newModel(false);
    const QString a = image(QStringLiteral("a.png"), QSize(4, 4));
    const QString b = image(QStringLiteral("b.png"), QSize(8, 6));
    Element element(m_model, QStringLiteral("body"), a);
    element.addImageFileNameDirect(ProjectPath::fitted(b));
    // The list is sorted, so frame 1 is the second path. Reading it leaves the current image
    // alone, which is why the body still shows 4 x 4 afterwards.
    const QPixmap frame = element.framePixmap(1);
    QCOMPARE(frame.size(), QSize(8, 6));
    QCOMPARE(frame.devicePixelRatio(), 1.0);
    QCOMPARE(element.image().size(), QSize(4, 4));

    Element empty(m_model);
    QVERIFY(empty.framePixmap(0).isNull());
}

// A new body reads the size from the file's header and decodes when first
// used, as an opened one does.
void TestElement::addedBodyHoldsItsSizeNotItsPixels()
{
    newModel(false);
    const QString path = image(QStringLiteral("added.png"), QSize(6, 5));
    // Counts are compared before and after, as the counter runs on through all tests of the
    // program.
    const int decodesBefore = GImageCache::decodeCount();
    Element element(m_model, QStringLiteral("added"), path);
    QCOMPARE(element.imageSize(), QSize(6, 5));
    // The centre of an odd side lies between two pixels; the anchor lands on
    // the upper one.
    QCOMPARE(element.anchorPointAbs(), QPointF(3, 3));
    // Making the body, its size and its anchor may not cost a decode. The first call of image()
    // costs exactly one.
    QCOMPARE(GImageCache::decodeCount(), decodesBefore);
    QCOMPARE(element.image().size(), QSize(6, 5));
    QCOMPARE(GImageCache::decodeCount(), decodesBefore + 1);
}

void TestElement::bodiesOnOneFileShareOneDecode()
{
    newModel(false);
    const QString path = image(QStringLiteral("sheet.png"), QSize(8, 8));
    Element first(m_model, QStringLiteral("first"), path);
    Element second(m_model, QStringLiteral("second"), path);
    const int decodesBefore = GImageCache::decodeCount();
    // Equal cache keys mean that both bodies hold the same pixel data and not two equal copies, so
    // a sheet used by many bodies takes its memory once.
    QCOMPARE(first.image().cacheKey(), second.image().cacheKey());
    QCOMPARE(GImageCache::decodeCount(), decodesBefore + 1);
}

void TestElement::relativeAnchorOfUnknownSizeIsZero_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QVariant>("size");
    QTest::addColumn<QPointF>("rel");

    QTest::newRow("no size, up") << false << QVariant() << QPointF(0, 0);
    QTest::newRow("no size, down") << true << QVariant() << QPointF(0, 0);
    QTest::newRow("zero size") << false << QVariant(QSize(0, 0)) << QPointF(0, 0);
    // Each axis is judged alone: the width of 0 gives 0 instead of a division by zero, while y is
    // still 30 / 40 = 0.75.
    QTest::newRow("zero width") << false << QVariant(QSize(0, 40)) << QPointF(0, 0.75);
    // The zero height gives a relative y of 0, and x stays 10 / 100 = 0.1.
    QTest::newRow("zero height, down") << true << QVariant(QSize(100, 0)) << QPointF(0.1, 0);
}

void TestElement::relativeAnchorOfUnknownSizeIsZero()
{
    QFETCH(bool, yDown);
    QFETCH(QVariant, size);
    QFETCH(QPointF, rel);
    newModel(yDown);
    Element element(m_model);
    // Without a valid variant the size is never set, which is a different state from the zero
    // sizes in the other rows.
    if (size.isValid())
        element.setSizeDirect(size.toSize());
    element.setAnchorPointAbs(RangedPoint::fitted(QPointF(10, 30)));
    QCOMPARE(element.exporterAnchorPointRel(), rel);
    // Only with y up do the editor's and the exporter's fractions coincide, so only then can one
    // expected value serve for both.
    if (!yDown)
        QCOMPARE(element.anchorPointRel(), rel);
}

void TestElement::roles()
{
    newModel(false);
    auto *element = new Element(m_model, QStringLiteral("hero"),
                                image(QStringLiteral("hero.png"), QSize(4, 4)));
    m_model->appendRow(element);
    QCOMPARE(element->type(), QStandardItem::UserType + 1);
    QCOMPARE(element->data(Qt::DisplayRole).toString(), QStringLiteral("hero"));
    QCOMPARE(element->data(Qt::EditRole).toString(), QStringLiteral("hero"));
    // The body leaves the tool tip role unanswered and offers its image problem under a role of
    // its own, which is empty for an image that loads.
    QVERIFY(!element->data(Qt::ToolTipRole).isValid());
    QVERIFY(element->data(Element::imageProblemRole).toString().isEmpty());
    // A role the body does not know gives an invalid value, not an empty text.
    QVERIFY(!element->data(Qt::UserRole + 5).isValid());
    QCOMPARE(m_model->data(m_model->index(0, 0)).toString(), QStringLiteral("hero"));
    QCOMPARE(m_model->element(0), element);
}

void TestElement::editRoleRenamesAsOneStep()
{
    newModel(false);
    auto *element = new Element(m_model);
    element->setNameDirect(BodyName::fitted(QStringLiteral("hero")));
    m_model->appendRow(element);
    QUndoStack *stack = m_model->undoStack();

    // Only the edit role renames. A write under another role is dropped without a step.
    element->setData(QStringLiteral("villain"), Qt::DisplayRole);
    element->setData(QStringLiteral("villain"), Qt::UserRole);
    QCOMPARE(element->name(), QStringLiteral("hero"));
    QCOMPARE(stack->count(), 0);

    // An edit that ends with the same name is no change and must not fill the undo stack.
    element->setData(QStringLiteral("hero"), Qt::EditRole);
    QCOMPARE(stack->count(), 0);

    // Goes through the model, as an item view does when the user finishes editing, and must reach
    // the same recorded rename.
    QVERIFY(m_model->setData(m_model->index(0, 0), QStringLiteral("villain"), Qt::EditRole));
    QCOMPARE(element->name(), QStringLiteral("villain"));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("value change (name)"));
    stack->undo();
    QCOMPARE(element->name(), QStringLiteral("hero"));
}

void TestElement::fixtureListSteps()
{
    newModel(false);
    auto *element = new Element(m_model);
    m_model->appendRow(element);
    QUndoStack *stack = m_model->undoStack();
    auto *fixture = new FixturePolygon(element);
    element->addFixture(fixture);
    // The same fixture again is ignored: the list keeps one entry and the stack one step. The
    // direct insertion below follows the same rule.
    element->addFixture(fixture);
    QCOMPARE(stack->count(), 1);
    QCOMPARE(stack->text(0), QStringLiteral("add fixture"));
    element->insertFixture(fixture);
    QCOMPARE(element->fixtures().size(), 1);

    // The body never receives this fixture. Deleting it is recorded as a step all the same, but
    // neither that step nor its undo may change the list, so undo must not insert a fixture that
    // was not there.
    FixturePolygon stranger(element);
    element->deleteFixture(&stranger);
    QCOMPARE(stack->count(), 2);
    QCOMPARE(stack->text(1), QStringLiteral("delete fixture"));
    QCOMPARE(element->fixtures(), QList<Fixture *> {fixture});
    stack->undo();
    QCOMPARE(element->fixtures(), QList<Fixture *> {fixture});

    // Deleting takes the fixture out of the list but must keep the object alive, because the undo
    // puts back the very same pointer and not a copy.
    element->deleteFixture(fixture);
    QVERIFY(element->fixtures().isEmpty());
    stack->undo();
    QCOMPARE(element->fixtures(), QList<Fixture *> {fixture});
}

VELTRANE_TEST_GUI_MAIN(TestElement)
#include "tst_element.moc"
