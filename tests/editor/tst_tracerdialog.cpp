/*
 * Opens the outline tracer dialog on small generated images and checks the polygon it yields,
 * along with its controls, its OK button and its settings. A test first stores the tracer settings
 * it wants, then writes PNG files into one temporary folder and puts them in a body of a document
 * made anew for that test. Only then does it open the dialog, because the dialog starts from both.
 * openDialog() waits until the pictures have come; the worker test builds the dialog itself to see
 * the state before that. Expected outlines are computed from the drawn rectangles, with y flipped,
 * since image rows run down and outlines run up.
 */
#include "editorgraphicsview.h"
#include "editortestbench.h"
#include "gimagecache.h"
#include "globalsettings.h"
#include "pixmapitem.h"
#include "spritepixmaps.h"
#include "testmain.h"
#include "tracerdialog.h"
#include "zoomwidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGraphicsEllipseItem>
#include <QGraphicsSceneMouseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <limits>

// One frame of a test body: its size and the rectangles that are opaque.
struct Frame
{
    // The rectangles are in image pixels with y running down. An empty list gives a wholly
    // transparent image, which the test of the OK button uses.
    QSize size;
    QList<QRect> opaque;
};
// Lets Frame travel as a test data column through addColumn() and QFETCH, which store values as
// meta types.
Q_DECLARE_METATYPE(Frame)
Q_DECLARE_METATYPE(QList<Frame>)

class TestTracerDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls initTestCase() once before the tests, and init() and cleanup() around each
    // data row, so the exporter and the folder are shared while the document and the settings
    // start afresh.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a test with its rows by name: the slot with the suffix _data fills the table
    // that the slot without it is run against, one call per row.
    void animationControls_data();
    void animationControls();
    void startPointRounding_data();
    void startPointRounding();
    void rightClickReturnsToTheAutomaticStart();
    void vertexCountMatchesMarkersAndPolygon_data();
    void vertexCountMatchesMarkersAndPolygon();
    void combinedFrames_data();
    void combinedFrames();
    void combinationKeepsTheThresholdItWasBuiltWith_data();
    void combinationKeepsTheThresholdItWasBuiltWith();
    void okNeedsThreePointsAndAnArea_data();
    void okNeedsThreePointsAndAnArea();
    void storedZoomIsClamped_data();
    void storedZoomIsClamped();
    void zoomControlBesideThePreview();
    void hugeStoredSizeWithoutImageTracesNothing();
    void settingsAreStoredOnCancel();
    void picturesComeFromTheWorkers_data();
    void picturesComeFromTheWorkers();

private:
    // Frames are written as f0.png, f1.png, ...; the body shows frame current.
    Element *makeBody(const QList<Frame> &frames, int current = 0);
    static void storeSetting(const QString &key, const QVariant &value);

    // Members are destroyed in reverse order, so the document goes first and the exporter, which
    // the document was given as a plain pointer, goes last. Keep this order when adding members.
    std::unique_ptr<Exporter> m_exporter;
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ElementListModel> m_document;
};

using EditorTestBench::picturesArrived;

namespace {

const QString settingsGroup = QStringLiteral("tracer");

// The straight outline of an opaque rectangle, y turned up in an image of
// the given height.
QRectF outlineOf(const QRect &rect, int imageHeight)
{
    // For QRect(1, 1, 8, 8) in an image 20 high this gives y = 20 - 1 - 8 = 11, so the outline is
    // (1, 11, 8, 8). Width and height are whole pixel counts, as the straight trace runs along
    // pixel edges and not through centres.
    return QRectF(rect.x(), imageHeight - rect.y() - rect.height(), rect.width(), rect.height());
}

// The dialog once its pictures have arrived and it has traced them.
std::unique_ptr<TracerDialog> openDialog(Element *body)
{
    // The dialog is not shown here. A timeout only warns, because QVERIFY returns without a value
    // and cannot be used in a function that returns one; the caller's next comparison is what
    // fails.
    auto dialog = std::make_unique<TracerDialog>(body, nullptr);
    if (!picturesArrived())
        qWarning("the tracer's pictures did not arrive");
    return dialog;
}

QGraphicsScene *sceneOf(TracerDialog *dialog)
{
    return childOf<EditorGraphicsView>(dialog, "graphicsView")->scene();
}

int markerCount(TracerDialog *dialog)
{
    // Counts every ellipse item in the scene, so a new ellipse added there for another purpose
    // would break the comparison with the polygon's size.
    int count = 0;
    for (QGraphicsItem *item : sceneOf(dialog)->items()) {
        if (qgraphicsitem_cast<QGraphicsEllipseItem *>(item))
            ++count;
    }
    return count;
}

// Ends the whole run when the scene holds no such item, so callers use the result without a null
// check. The return after qFatal() is there only to satisfy the compiler.
PixmapItem *pixmapItemOf(TracerDialog *dialog)
{
    for (QGraphicsItem *item : sceneOf(dialog)->items()) {
        if (auto *pixmapItem = dynamic_cast<PixmapItem *>(item))
            return pixmapItem;
    }
    qFatal("no pixmap item");
    return nullptr;
}

void clickImage(TracerDialog *dialog, const QPointF &itemPosition,
                Qt::MouseButton button = Qt::LeftButton)
{
    // The event goes straight to the scene, so neither a shown window nor a view position is
    // needed. The position is given in item coordinates, which are image pixels with y down, and
    // mapped to the scene. sendEvent() returns after the event was handled, so callers compare the
    // new outline at once without waiting. Only a press is sent, no release.
    QGraphicsSceneMouseEvent press(QEvent::GraphicsSceneMousePress);
    press.setScenePos(pixmapItemOf(dialog)->mapToScene(itemPosition));
    press.setButton(button);
    press.setButtons(button);
    QApplication::sendEvent(sceneOf(dialog), &press);
}

bool okEnabled(TracerDialog *dialog)
{
    return childOf<QDialogButtonBox>(dialog, "buttonBox")
        ->button(QDialogButtonBox::Ok)
        ->isEnabled();
}

} // namespace

void TestTracerDialog::initTestCase()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_exporter = EditorTestBench::loadExporter(m_dir->path(), QStringLiteral("tracertest"), true);
    // When this check fails, Qt Test skips all the tests, so they can rely on the exporter being
    // there.
    QVERIFY(m_exporter);
}

void TestTracerDialog::init()
{
    m_document = std::make_unique<ElementListModel>();
    m_document->setExporter(m_exporter.get());
    // Clears what the dialog of the previous test stored, such as its zoom or threshold. This must
    // come before the values below, which belong to the same group and would be removed with it.
    GlobalSettings().remove(settingsGroup);
    // Straight outlines without simplification: a rectangle gives its corners.
    storeSetting(QStringLiteral("tolerance"), 0);
    storeSetting(QStringLiteral("traceModeIndex"), 1);
    storeSetting(QStringLiteral("animationTraceMode"), 0);
}

// Runs after the test function has returned, also on a failed check, so a dialog held in a local
// variable is destroyed before the document that its body was added to.
void TestTracerDialog::cleanup()
{
    m_document.reset();
}

void TestTracerDialog::storeSetting(const QString &key, const QVariant &value)
{
    // Has to be called before the dialog is opened for the value to take effect there. The key is
    // given without its group, so "zoom" ends up as "tracer/zoom".
    GlobalSettings settings;
    settings.beginGroup(settingsGroup);
    settings.setValue(key, value);
    settings.endGroup();
}

Element *TestTracerDialog::makeBody(const QList<Frame> &frames, int current)
{
    // Each data row gets its own folder, so f0.png of one row never replaces f0.png of another in
    // the shared directory, and no path is used twice with other content. The data tag becomes
    // part of a path and must be valid in one. A test without rows has no tag, and its folder name
    // just ends in the dash.
    const QString folder = QString::fromLatin1(QTest::currentTestFunction()) + QLatin1Char('-')
        + QString::fromLatin1(QTest::currentDataTag());
    QDir(m_dir->path()).mkpath(folder);
    QStringList paths;
    for (int i = 0; i < frames.size(); ++i) {
        paths.append(EditorTestBench::writeImage(
            m_dir->filePath(QStringLiteral("%1/f%2.png").arg(folder).arg(i)), frames.at(i).size,
            frames.at(i).opaque));
    }
    // value() gives an empty string for a missing index instead of asserting, so an empty frame
    // list or a wrong current index does not stop here.
    auto *body = new Element(m_document.get(), QStringLiteral("body"), paths.value(0));
    for (const QString &path : qAsConst(paths))
        body->addImageFileNameDirect(ProjectPath::fitted(path));
    // The current name is set before loading, so the picture that is loaded is the one of frame
    // current and not that of the first frame.
    body->setCurrentImageNameDirect(ProjectPath::fitted(paths.value(current)));
    body->loadCurrentImage();
    m_document->appendRow(body);
    return body;
}

void TestTracerDialog::animationControls_data()
{
    QTest::addColumn<int>("frameCount");
    QTest::addColumn<int>("current");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<int>("maximum");

    QTest::newRow("one frame hides the frame controls") << 1 << 0 << true << 0;
    QTest::newRow("four frames, the third shown") << 4 << 2 << false << 3;
}

void TestTracerDialog::animationControls()
{
    QFETCH(int, frameCount);
    QFETCH(int, current);
    QFETCH(bool, hidden);
    QFETCH(int, maximum);

    // Frame i is opaque in a square of side 4 + 2i, so each outline differs.
    QList<Frame> frames;
    for (int i = 0; i < frameCount; ++i)
        frames.append(Frame {QSize(20, 20), {QRect(1, 1, 4 + 2 * i, 4 + 2 * i)}});
    Element *body = makeBody(frames, current);
    const auto dialog = openDialog(body);

    // isHidden() tells whether a widget itself was hidden. isVisible() would be false for every
    // child of a window that is not shown, and so could not tell the two rows apart.
    for (const char *name : {"animationPhaseSlider", "animationPhaseLabel", "animationTraceMode",
                             "animationTraceModeLabel"})
        QCOMPARE(childOf<QWidget>(dialog.get(), name)->isHidden(), hidden);
    auto *slider = childOf<QSlider>(dialog.get(), "animationPhaseSlider");
    if (!hidden)
        QCOMPARE(slider->maximum(), maximum);
    QCOMPARE(slider->value(), current);
    // With frame 2 current the square has side 8 and the outline is (1, 11, 8, 8). Frame 0 would
    // give (1, 15, 4, 4), so tracing the wrong frame is noticed.
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(frames.at(current).opaque.first(), 20));

    if (frameCount > 1) {
        // Press, move and release imitate a drag, so the slider emits its drag signals as well as
        // the value change. The picture of the new frame may come later, hence the wait before
        // comparing.
        slider->setSliderDown(true);
        slider->setSliderPosition(0);
        slider->setSliderDown(false);
        QVERIFY(picturesArrived());
        QCOMPARE(dialog->polygon().boundingRect(), outlineOf(frames.at(0).opaque.first(), 20));
        // Both sides are converted to one format, because a pixmap may keep its pixels in another
        // format than the file reader and images of different formats do not compare equal.
        QCOMPARE(
            pixmapItemOf(dialog.get())->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
            QImage(body->imageFileName(0)).convertToFormat(QImage::Format_ARGB32));
    }
}

void TestTracerDialog::startPointRounding_data()
{
    QTest::addColumn<QPointF>("before");
    QTest::addColumn<QPointF>("clicked");
    QTest::addColumn<QRectF>("outline");

    // Blob A, columns 0 to 4, is found first in row order; blob B starts at
    // column 13, row 7. A click where nothing is opaque keeps the outline
    // of the click before it, or of the automatic start.
    const QRectF blobA = outlineOf(QRect(0, 0, 5, 5), 20);
    // Blob B covers columns 13 to 20 and rows 7 to 15, so its outline is (13, 4, 8, 9); that of
    // blob A is (0, 15, 5, 5).
    const QRectF blobB = outlineOf(QRect(13, 7, 8, 9), 20);
    // A negative x marks a row without an earlier click: the test then leaves the start that the
    // dialog chose itself.
    const QPointF automatic(-1, -1);
    const QPointF inBlobB(16, 12);
    QTest::newRow("12.5, 7.4 rounds to 13, 7 in blob B")
        << automatic << QPointF(12.5, 7.4) << blobB;
    QTest::newRow("12.4 rounds to 12, left of blob B") << automatic << QPointF(12.4, 7.4) << blobA;
    QTest::newRow("0.4, 0.4 rounds to the corner of blob A")
        << inBlobB << QPointF(0.4, 0.4) << blobA;
    // 4.5 becomes column 5, one past blob A's last column 4, so the click hits nothing and the
    // outline of blob B stays. Cutting off the fraction would give 4 and select blob A.
    QTest::newRow("4.5 rounds up, right of blob A") << inBlobB << QPointF(4.5, 0.4) << blobB;
}

void TestTracerDialog::startPointRounding()
{
    QFETCH(QPointF, before);
    QFETCH(QPointF, clicked);
    QFETCH(QRectF, outline);

    Element *body = makeBody({Frame {QSize(30, 20), {QRect(0, 0, 5, 5), QRect(13, 7, 8, 9)}}});
    const auto dialog = openDialog(body);
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(QRect(0, 0, 5, 5), 20));
    if (before.x() >= 0)
        clickImage(dialog.get(), before);

    clickImage(dialog.get(), clicked);
    QCOMPARE(dialog->polygon().boundingRect(), outline);
    QVERIFY(okEnabled(dialog.get()));
}

void TestTracerDialog::rightClickReturnsToTheAutomaticStart()
{
    Element *body = makeBody({Frame {QSize(30, 20), {QRect(0, 0, 5, 5), QRect(13, 7, 8, 9)}}});
    const auto dialog = openDialog(body);
    // The click moves the outline to blob B first; without it the return to blob A could not be
    // told from no change at all.
    clickImage(dialog.get(), QPointF(16, 12));
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(QRect(13, 7, 8, 9), 20));

    // Anywhere on the image, transparent or not.
    clickImage(dialog.get(), QPointF(25, 2), Qt::RightButton);
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(QRect(0, 0, 5, 5), 20));
    QVERIFY(okEnabled(dialog.get()));
}

void TestTracerDialog::vertexCountMatchesMarkersAndPolygon_data()
{
    QTest::addColumn<int>("traceMode");
    QTest::addColumn<double>("tolerance");

    QTest::newRow("natural, exact") << 0 << 0.0;
    QTest::newRow("natural, tolerance 1.5") << 0 << 1.5;
    QTest::newRow("straight, tolerance 4") << 1 << 4.0;
}

void TestTracerDialog::vertexCountMatchesMarkersAndPolygon()
{
    QFETCH(int, traceMode);
    QFETCH(double, tolerance);

    const QString path = m_dir->filePath(QStringLiteral("disc.png"));
    QImage image(QSize(40, 40), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setBrush(Qt::black);
    painter.drawEllipse(QRect(5, 5, 28, 24));
    // The painter has to let go of the image before it is saved.
    painter.end();
    QVERIFY(image.save(path));
    auto *body = new Element(m_document.get(), QStringLiteral("disc"), path);
    m_document->appendRow(body);

    const auto dialog = openDialog(body);
    // The values are set through the controls after opening, so this also covers tracing again on
    // a change, which must be done by the time setValue() returns.
    childOf<QComboBox>(dialog.get(), "traceModeComboBox")->setCurrentIndex(traceMode);
    childOf<QDoubleSpinBox>(dialog.get(), "toleranceSpinBox")->setValue(tolerance);

    const int points = dialog->polygon().size();
    QVERIFY(points >= 3);
    // One count is read in three places: the polygon, the markers in the scene and the text field.
    // The polygon does not repeat its first point at the end, or it would have one point more than
    // there are markers.
    QCOMPARE(markerCount(dialog.get()), points);
    QCOMPARE(childOf<QLineEdit>(dialog.get(), "vertexLineEdit")->text(), QString::number(points));
}

void TestTracerDialog::combinedFrames_data()
{
    QTest::addColumn<int>("frameMode");
    QTest::addColumn<QList<Frame>>("frames");
    QTest::addColumn<QRect>("opaque");
    QTest::addColumn<int>("points");

    // These numbers are indexes of the frame mode combo box and are also stored as the setting; 0
    // traces the shown frame alone.
    const int intersection = 1;
    const int unite = 2;
    // The body takes the first frame's size, 20 x 20.
    const Frame first {QSize(20, 20), {QRect(0, 0, 15, 15)}};
    // The first frame covers 0 to 14 both ways and this one 5 to 29. They share 5 to 14, a square
    // of side 10. Their union is cut at 19 and is a stepped shape with 8 corners, which fills the
    // bounding box of 20 x 20 without being a square.
    const Frame larger {QSize(30, 30), {QRect(5, 5, 25, 25)}};
    QTest::newRow("larger frame, intersection")
        << intersection << QList<Frame> {first, larger} << QRect(5, 5, 10, 10) << 4;
    QTest::newRow("larger frame, union clipped to the body")
        << unite << QList<Frame> {first, larger} << QRect(0, 0, 20, 20) << 8;

    // A narrower frame leaves the combined columns right of it untouched.
    const Frame full {QSize(20, 20), {QRect(0, 0, 20, 20)}};
    // In the smaller intersection, columns 5 to 9 come from the narrow frame and 10 to 19 stay as
    // the full frame left them, hence a width of 15. In the union, columns 0 to 9 join the right
    // half's 10 to 19 and the seam leaves no extra points.
    const Frame rightHalf {QSize(20, 20), {QRect(10, 0, 10, 20)}};
    QTest::newRow("smaller frame, intersection")
        << intersection << QList<Frame> {full, Frame {QSize(10, 20), {QRect(5, 0, 5, 20)}}}
        << QRect(5, 0, 15, 20) << 4;
    QTest::newRow("smaller frame, union")
        << unite << QList<Frame> {rightHalf, Frame {QSize(10, 20), {QRect(0, 0, 10, 20)}}}
        << QRect(0, 0, 20, 20) << 4;
    QTest::newRow("two squares overlapping, intersection")
        << intersection
        << QList<Frame> {Frame {QSize(20, 20), {QRect(0, 0, 12, 12)}},
                         Frame {QSize(20, 20), {QRect(2, 2, 12, 12)}}}
        << QRect(2, 2, 10, 10) << 4;
}

void TestTracerDialog::combinedFrames()
{
    QFETCH(int, frameMode);
    QFETCH(QList<Frame>, frames);
    QFETCH(QRect, opaque);
    QFETCH(int, points);

    storeSetting(QStringLiteral("animationTraceMode"), frameMode);
    Element *body = makeBody(frames);
    const auto dialog = openDialog(body);
    QCOMPARE(childOf<QComboBox>(dialog.get(), "animationTraceMode")->currentIndex(), frameMode);
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(opaque, 20));
    QCOMPARE(dialog->polygon().size(), points);
}

namespace {

// A faint square of alpha 9 at the top, an opaque one below.
const QRect faintSquare(0, 0, 6, 6);
// It lies lower than the faint square, so the automatic start reaches it only when the faint
// pixels do not count as opaque. The outline thus shows which threshold was applied.
const QRect opaqueSquare(10, 10, 6, 6);

bool writeFaintAndOpaque(const QString &path)
{
    QImage image(QSize(20, 20), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    // Source mode writes the colour with its alpha as given instead of blending it over what is
    // there.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(faintSquare, QColor(0, 0, 0, 9));
    painter.fillRect(opaqueSquare, Qt::black);
    painter.end();
    return image.save(path);
}

} // namespace

void TestTracerDialog::combinationKeepsTheThresholdItWasBuiltWith_data()
{
    QTest::addColumn<int>("frames");
    QTest::addColumn<int>("frameMode");
    QTest::newRow("two frames, union") << 2 << 2;
    // One frame is its own combination, taken from the shown image.
    QTest::newRow("one frame, intersection") << 1 << 1;
    QTest::newRow("one frame, union") << 1 << 2;
}

void TestTracerDialog::combinationKeepsTheThresholdItWasBuiltWith()
{
    QFETCH(int, frames);
    QFETCH(int, frameMode);
    QStringList paths;
    for (int i = 0; i < frames; ++i) {
        paths.append(m_dir->filePath(QStringLiteral("faint%1.png").arg(i)));
        QVERIFY(writeFaintAndOpaque(paths.last()));
    }
    auto *body = new Element(m_document.get(), QStringLiteral("faint"), paths.first());
    // Starts at 1 because the constructor was already given the first path.
    for (int i = 1; i < frames; ++i)
        body->addImageFileNameDirect(ProjectPath::fitted(paths.at(i)));
    m_document->appendRow(body);
    // Makes sure the editor has the first picture before the decode counter is read, so that
    // decode is not counted against the dialog.
    QCOMPARE(body->image().size(), QSize(20, 20));
    storeSetting(QStringLiteral("animationTraceMode"), frameMode);
    storeSetting(QStringLiteral("alphaThreshold"), 10);

    // The shown frame is the editor's decode, not read again.
    const int decodesBefore = GImageCache::decodeCount();
    const auto dialog = openDialog(body);
    // Two frames cost one decode, for the frame not shown, and a single frame costs none.
    QCOMPARE(GImageCache::decodeCount() - decodesBefore, frames - 1);
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(opaqueSquare, 20));
    // The faint square entered the combination as 0; a lower threshold now
    // traces the same combination.
    childOf<QSpinBox>(dialog.get(), "alphaThresholdSpinBox")->setValue(5);
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(opaqueSquare, 20));
    // The other frame mode combines again, under the threshold now in force.
    childOf<QComboBox>(dialog.get(), "animationTraceMode")->setCurrentIndex(3 - frameMode);
    QCOMPARE(dialog->polygon().boundingRect(), outlineOf(faintSquare, 20));
}

// The reason shown beside the vertex count is empty for an outline that
// can be taken.
void TestTracerDialog::okNeedsThreePointsAndAnArea_data()
{
    QTest::addColumn<Frame>("frame");
    QTest::addColumn<int>("traceMode");
    QTest::addColumn<double>("tolerance");
    QTest::addColumn<int>("points");
    QTest::addColumn<QString>("problem");

    QTest::newRow("transparent image")
        << Frame {QSize(10, 10), {}} << 1 << 0.0 << 0 << "The outline needs at least 3 points";
    QTest::newRow("square") << Frame {QSize(10, 10), {QRect(2, 2, 5, 5)}} << 1 << 0.0 << 4
                            << "";
    // The natural walk runs along the pixels' centres, down and back up.
    QTest::newRow("one pixel wide line")
        << Frame {QSize(10, 10), {QRect(4, 1, 1, 8)}} << 0 << 2.0 << 3
        << "The outline encloses no area";
}

void TestTracerDialog::okNeedsThreePointsAndAnArea()
{
    QFETCH(Frame, frame);
    QFETCH(int, traceMode);
    QFETCH(double, tolerance);
    QFETCH(int, points);
    QFETCH(QString, problem);

    storeSetting(QStringLiteral("traceModeIndex"), traceMode);
    storeSetting(QStringLiteral("tolerance"), tolerance);
    const auto dialog = openDialog(makeBody({frame}));
    // Only an upper bound before the dialog has run; the exact count is compared after exec().
    QVERIFY(dialog->polygon().size() <= points);
    const bool acceptable = problem.isEmpty();
    QCOMPARE(okEnabled(dialog.get()), acceptable);
    QCOMPARE(childOf<QLabel>(dialog.get(), "resultProblemLabel")->text(), problem);

    bool stillOpenAfterReturn = false;
    // Queued before exec(), which blocks, and so run inside its event loop. Return is tried first,
    // then accept() is called directly: an outline that cannot be taken must survive both, which
    // shows that more than the disabled button holds it back. The final reject() ends exec() in
    // that case, hence the expected result Rejected.
    QTimer::singleShot(0, this, [&stillOpenAfterReturn] {
        QWidget *modal = QApplication::activeModalWidget();
        QVERIFY(modal);
        QTest::keyClick(modal, Qt::Key_Return);
        if (modal->isVisible()) {
            stillOpenAfterReturn = true;
            QMetaObject::invokeMethod(modal, "accept");
        }
        if (modal->isVisible())
            QMetaObject::invokeMethod(modal, "reject");
    });
    const int result = dialog->exec();
    QCOMPARE(result, acceptable ? int(QDialog::Accepted) : int(QDialog::Rejected));
    QCOMPARE(stillOpenAfterReturn, !acceptable);
    QCOMPARE(dialog->polygon().size(), points);
}

void TestTracerDialog::storedZoomIsClamped_data()
{
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<double>("zoom");

    // Numbers are clamped to the range 0.1 to 10. Values that are no usable number fall back to 1
    // instead: text converts to 0, which alone would end up as 0.1, and NaN fails every
    // comparison, so a plain clamp need not catch it.
    QTest::newRow("0") << QVariant(0.0) << 0.1;
    QTest::newRow("-2") << QVariant(-2.0) << 0.1;
    QTest::newRow("1000") << QVariant(1000.0) << 10.0;
    QTest::newRow("not a number") << QVariant(std::numeric_limits<double>::quiet_NaN()) << 1.0;
    QTest::newRow("text") << QVariant(QStringLiteral("abc")) << 1.0;
    QTest::newRow("2.5 kept") << QVariant(2.5) << 2.5;
}

void TestTracerDialog::storedZoomIsClamped()
{
    QFETCH(QVariant, stored);
    QFETCH(double, zoom);

    storeSetting(QStringLiteral("zoom"), stored);
    Element *body = makeBody({Frame {QSize(10, 10), {QRect(2, 2, 5, 5)}}});
    {
        const auto dialog = openDialog(body);
        auto *view = childOf<EditorGraphicsView>(dialog.get(), "graphicsView");
        QCOMPARE(view->zoom(), zoom);
        // The negative vertical scale turns the scene's y axis up, to match the outlines.
        QCOMPARE(view->transform(), QTransform::fromScale(zoom, -zoom));
        QCOMPARE(childOf<ZoomWidget>(dialog.get(), "zoomSlider")->zoom(), zoom);
    }
    // Read after the inner block, when the dialog is gone, so the corrected value must have
    // replaced the bad one in the settings by then.
    GlobalSettings settings;
    QCOMPARE(settings.value(QStringLiteral("tracer/zoom")).toDouble(), zoom);
}

void TestTracerDialog::zoomControlBesideThePreview()
{
    storeSetting(QStringLiteral("zoom"), 2.0);
    Element *body = makeBody({Frame {QSize(10, 10), {QRect(2, 2, 5, 5)}}});
    {
        const auto dialog = openDialog(body);
        auto *zoomWidget = childOf<ZoomWidget>(dialog.get(), "zoomSlider");
        auto *row = childOf<QHBoxLayout>(dialog.get(), "horizontalLayout");
        QCOMPARE(row->count(), 3);
        QVERIFY(row->itemAt(0)->spacerItem());
        QCOMPARE(row->itemAt(1)->widget(), zoomWidget);
        QVERIFY(row->itemAt(2)->spacerItem());
        // Equal stretch on both spacers keeps the zoom control centred under any width.
        QCOMPARE(row->stretch(0), 50);
        QCOMPARE(row->stretch(2), 50);
        QCOMPARE(zoomWidget->minimumHeight(), 38);
        QVERIFY(zoomWidget->findChild<QCheckBox *>()->isHidden());

        QTest::mouseClick(zoomWidget->findChild<QPushButton *>(QStringLiteral("zoomIn")),
                          Qt::LeftButton);
        // One click goes from 2 to 3. The view and the control are both asked, as each keeps a
        // zoom that must follow the other.
        QCOMPARE(dialog->graphicsView()->zoom(), 3.0);
        QCOMPARE(zoomWidget->zoom(), 3.0);
    }
    GlobalSettings settings;
    QCOMPARE(settings.value(QStringLiteral("tracer/zoom")).toDouble(), 3.0);
}

void TestTracerDialog::hugeStoredSizeWithoutImageTracesNothing()
{
    storeSetting(QStringLiteral("animationTraceMode"), 1);
    auto *body = new Element(m_document.get(), QStringLiteral("lost"),
                             m_dir->filePath(QStringLiteral("missing.png")));
    // The body claims a size but has no picture. A combination of that size would need
    // 10,000,000,000 pixels, more than a 32-bit int can count, so the dialog must give up before
    // making one. Both combining modes are tried, one on opening and one by the combo box.
    body->setSizeDirect(QSize(100000, 100000));
    m_document->appendRow(body);

    const auto dialog = openDialog(body);
    QVERIFY(dialog->polygon().isEmpty());
    QCOMPARE(childOf<QLineEdit>(dialog.get(), "vertexLineEdit")->text(), QStringLiteral("0"));
    QVERIFY(!okEnabled(dialog.get()));
    QCOMPARE(markerCount(dialog.get()), 0);

    childOf<QComboBox>(dialog.get(), "animationTraceMode")->setCurrentIndex(2);
    QVERIFY(dialog->polygon().isEmpty());
}

void TestTracerDialog::settingsAreStoredOnCancel()
{
    Element *body = makeBody({Frame {QSize(10, 10), {QRect(2, 2, 5, 5)}}});
    {
        const auto dialog = openDialog(body);
        // Tolerance and both modes get values other than those init() stored, so finding them
        // later proves that cancelling wrote them. The frame mode control is hidden for a body
        // with one frame, yet its value is stored too.
        childOf<QDoubleSpinBox>(dialog.get(), "toleranceSpinBox")->setValue(3.5);
        childOf<QSpinBox>(dialog.get(), "alphaThresholdSpinBox")->setValue(10);
        childOf<QComboBox>(dialog.get(), "traceModeComboBox")->setCurrentIndex(0);
        childOf<QComboBox>(dialog.get(), "animationTraceMode")->setCurrentIndex(2);
        QTimer::singleShot(0, this, [] {
            QMetaObject::invokeMethod(QApplication::activeModalWidget(), "reject");
        });
        QCOMPARE(dialog->exec(), int(QDialog::Rejected));
    }
    GlobalSettings settings;
    settings.beginGroup(settingsGroup);
    QCOMPARE(settings.value(QStringLiteral("tolerance")).toDouble(), 3.5);
    QCOMPARE(settings.value(QStringLiteral("alphaThreshold")).toInt(), 10);
    QCOMPARE(settings.value(QStringLiteral("traceModeIndex")).toInt(), 0);
    QCOMPARE(settings.value(QStringLiteral("animationTraceMode")).toInt(), 2);
    // init() removed the zoom and the test never sets it, so this is the default being written
    // out.
    QCOMPARE(settings.value(QStringLiteral("zoom")).toDouble(), 1.0);
    for (const char *key : {"windowGeometry", "windowPos", "windowSize"})
        QVERIFY2(settings.contains(QLatin1String(key)), key);
    settings.endGroup();
}

// The moc include below is needed because the Q_OBJECT class is defined in a source file. Tests
// run in the order of their declaration in the class, so the slots defined after this line run
// like the others.
VELTRANE_TEST_WIDGETS_MAIN(TestTracerDialog)

#include "tst_tracerdialog.moc"

void TestTracerDialog::picturesComeFromTheWorkers_data()
{
    QTest::addColumn<int>("frameMode");
    QTest::newRow("single frame") << 0;
    QTest::newRow("intersection") << 1;
    QTest::newRow("union") << 2;
}

// The tracer opens at once and traces when its pictures, the shown one or
// every frame to combine, have come from the workers: the GUI thread
// neither decodes a frame nor copies its pixels.
void TestTracerDialog::picturesComeFromTheWorkers()
{
    QFETCH(int, frameMode);
    storeSetting(QStringLiteral("animationTraceMode"), frameMode);
    const QRect square(2, 3, 6, 6);
    // Both frames are the same, so all three modes give the outline (2, 3, 6, 6) and only the way
    // the pictures arrive differs.
    Element *body = makeBody({Frame {QSize(12, 12), {square}}, Frame {QSize(12, 12), {square}}});
    // Taken after makeBody(), which loads the shown picture itself, so only work caused by the
    // dialog can change the counters.
    const int decodesHere = GImageCache::decodesOnThisThread();
    const int copiesHere = SpritePixmaps::guiThreadCopyCount();

    const auto dialog = std::make_unique<TracerDialog>(body, nullptr);
    // No events have been processed since the constructor, so a polygon here would mean that the
    // constructor had waited for the pictures. QTRY_COMPARE then runs the event loop until the
    // outline is there or its time is up.
    QVERIFY(dialog->polygon().isEmpty());
    QTRY_COMPARE(dialog->polygon().boundingRect(), outlineOf(square, 12));
    QCOMPARE(pixmapItemOf(dialog.get())->pixmap().size(), QSize(12, 12));
    QCOMPARE(GImageCache::decodesOnThisThread(), decodesHere);
    QCOMPARE(SpritePixmaps::guiThreadCopyCount(), copiesHere);
}
