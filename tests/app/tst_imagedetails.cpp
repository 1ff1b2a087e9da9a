/*
 * Drives the image details panel through its widgets and checks three things against each other:
 * the anchor and image a body holds, the texts the panel shows, and the steps on the document's
 * undo stack. A test usually puts a body into a fresh document, hands it to the panel, then types,
 * steps, picks or clicks. Bodies store the anchor's y upward from the bottom edge, while panel and
 * published data use the exporter's frame, so many cases run with an upward and a downward
 * exporter. The exporters are loaded once and shared. The panel has to get its exporter before a
 * body is shown, and is destroyed before the document goes.
 */
#include "coordinaterange.h"
#include "decodeelsewhere.h"
#include "element.h"
#include "gcombobox.h"
#include "gdoublespinbox.h"
#include "gfiledialog.h"
#include "glineedit.h"
#include "hostiletexts.h"
#include "imagedetails.h"
#include "madevalues.h"
#include "paneltestsupport.h"
#include "pngheaderonly.h"
#include "projectfilewriter.h"
#include "testmain.h"
#include "workertemplatedata.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWheelEvent>

using namespace PanelTestSupport;

namespace {

// Replaces the field's text as the user would and presses Return.
void typeAndCommit(GDoubleSpinBox *edit, const QString &text)
{
    // Selecting the whole text first makes the first typed character replace it. The panel writes
    // to the body while characters arrive, so Return ends an edit that has already moved the
    // anchor.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// Anchors of older projects, between two pixels, on a side of odd length.
const struct OlderAnchor
{
    // Goes into the data row names, so a failing row tells which kind of fraction it started from.
    const char *name;
    // Measured like a body's stored anchor, with y upward from the bottom edge, whatever exporter
    // the row uses.
    QPointF anchor;
} olderAnchors[] = {
    {"halves", {63.5, 31.5}},
    {"quarters", {63.25, 31.75}},
    {"four decimals", {63.1234, 31.03125}},
};
// Both sides are odd, so the middle, 63.5 by 31.5, falls between pixels and is exactly the
// "halves" anchor.
const QSize olderSize(127, 63);

// Object names of the panel's spin boxes. The order is shared with publishedAnchorTexts(), which
// lists pixel x, pixel y, relative x, relative y; changing it here alone would compare the wrong
// texts. Tests also read the axis from the last letter and the unit from the prefix.
const char *const anchorFields[] = {"anchorAbsX", "anchorAbsY", "anchorRelX", "anchorRelY"};

} // namespace

// Tests share the fixture and its two exporters, but panel and document are made anew, so no test
// depends on what an earlier one left shown or on its undo stack.
class TestImageDetails : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the tests, and init() and cleanup() around every test function
    // and every data row.
    void initTestCase();
    void init();
    void cleanup();

    // A slot ending in _data fills the table for the slot of the same name, which then runs once
    // per row and reads its columns with QFETCH. Column names and types have to match between the
    // two.
    void typedPixelIsStoredExactlyAndUndoneAsOneStep_data();
    void typedPixelIsStoredExactlyAndUndoneAsOneStep();
    void typedPixelPastTheCoordinateRangeIsRefused();
    void typedRelativeMovesFromAnchorBeforeEdit();
    void typedRelativeLandsOnTheShownPixel_data();
    void typedRelativeLandsOnTheShownPixel();
    void typedRelativeOnTheSamePixelShowsItsValue();
    void nothingTypedMovesNothing_data();
    void nothingTypedMovesNothing();
    void textTypedForAnotherBodyIsNoHistory();
    void typingTakenBackWritesNothing_data();
    void typingTakenBackWritesNothing();
    void stepsShowWhatTheyWrite_data();
    void stepsShowWhatTheyWrite();
    void aStepThatLandsWhereTheAnchorIsShowsIt();
    void zeroSizeKeepsAnchor();
    void showingNeverChangesDocument();
    void anotherImageUpdatesSizeFields();
    void showsAnchorInExporterFrame_data();
    void showsAnchorInExporterFrame();
    void presetsMoveAsOneStep_data();
    void presetsMoveAsOneStep();
    void disabledAnchorHidesAnchorWidgets();
    void noBodyDisablesAndKeepsTexts();
    void wheelOverPresetsChangesNothing();
    void loadingImagesPushesOneStepPerNewPath();
    void removingCurrentImageMakesFirstCurrent();
    void unusableImageShowsItsReason();
    void hostileFileNameShowsWithinItsCaps();
    void decodeElsewhereTellsWhyThePixelsFail();
    void openAnchorEditCountsAsAChange();
    void undoingAnImageRemovalShowsTheImageAgain();
    void bodyDestroyedWhileShownIsForgotten();

private:
    // Makes a new document with one body and shows it. The anchor is given as the body stores it,
    // y upward, also when yDown picks the downward exporter.
    Element *showBody(const QSize &size, const QPointF &anchor, bool yDown = false);
    // The four anchor fields' texts.
    QStringList anchorTexts() const;
    // The texts the anchor fields show for what the body publishes.
    static QStringList publishedAnchorTexts(const Element *body);
    // The document saved as a project file.
    QByteArray savedBytes(const QString &fileName) const;
    // Looks a widget up by the object name the panel gave it. T may be the widget's class or a
    // base of it: the file box is fetched as GComboBox, QComboBox and QWidget. Renaming a widget
    // in the panel means changing the strings here.
    template<typename T> T *child(const char *name) const
    {
        return m_details->findChild<T *>(QLatin1String(name));
    }

    // Declared before m_details, so it outlives the panel when the test object is destroyed.
    PanelFixture m_fixture;
    // Loaded with default options: y counts upward, as in the stored anchor, so shown and stored
    // values are equal.
    Exporter *m_upExporter = nullptr;
    // Counts y downward from the top edge: a stored y of 30 on a side of 40 shows as 10.
    Exporter *m_downExporter = nullptr;
    // The document of the running test, set by showBody() or by the test itself. cleanup() drops
    // the document without resetting this pointer, so a test has to make its own document before
    // using it.
    ElementListModel *m_document = nullptr;
    std::unique_ptr<ImageDetails> m_details;
};

// A failure here keeps Qt Test from running the tests, so they can use both exporters without
// checking them again.
void TestImageDetails::initTestCase()
{
    QVERIFY(m_fixture.isValid());
    m_upExporter = m_fixture.loadExporter({});
    ExporterOptions down;
    down.yDown = true;
    m_downExporter = m_fixture.loadExporter(down);
    QVERIFY(m_upExporter && m_downExporter);
}

void TestImageDetails::init()
{
    // Made without a parent, so the unique_ptr is the panel's one owner and cleanup() decides when
    // it goes.
    m_details = std::make_unique<ImageDetails>(nullptr);
}

void TestImageDetails::cleanup()
{
    // Runners set by a test capture its local variables by reference. Those are gone by now, so
    // the runner must not stay for the next test.
    GFileDialog::setRunner({});
    // The panel goes before the document, while the body it may still show exists.
    m_details.reset();
    m_fixture.dropDocument();
}

// The document and the panel get the same exporter, so the published data and the fields speak of
// the same frame. Restoring the anchor leaves the undo stack empty, which lets tests count steps
// from zero.
Element *TestImageDetails::showBody(const QSize &size, const QPointF &anchor, bool yDown)
{
    Exporter *exporter = yDown ? m_downExporter : m_upExporter;
    m_document = m_fixture.newDocument(exporter);
    Element *body = m_fixture.addBody(QStringLiteral("body.png"), size);
    // As a project holds it, which may be between two pixels.
    body->restoreAnchorPointAbs(RangedPoint::fitted(anchor));
    // The exporter comes first, so the body is shown in the right frame from the start.
    m_details->exporterChanged(exporter);
    m_details->setElement(body);
    return body;
}

// Reads the texts rather than the values, because a wrong number of decimals is a fault the values
// would hide.
QStringList TestImageDetails::anchorTexts() const
{
    QStringList texts;
    for (const char *name : anchorFields)
        texts << child<GDoubleSpinBox>(name)->text();
    return texts;
}

// Builds the expected texts from the data templates receive, not from the panel, so a comparison
// with anchorTexts() shows whether the user sees what an export would use.
QStringList TestImageDetails::publishedAnchorTexts(const Element *body)
{
    // These values are already in the exporter's frame, so y needs no turning around here.
    const QVariantMap published = bodyTemplateData(body);
    const QVariantMap pixel = published.value(QStringLiteral("anchorPointAbs")).toMap();
    const QVariantMap relative = published.value(QStringLiteral("anchorPointRel")).toMap();
    QStringList texts;
    // The Pixel fields show every decimal an anchor holds, the Relative three.
    for (const char *axis : {"x", "y"})
        texts << QString::number(pixel.value(QLatin1String(axis)).toDouble(), 'f',
                                 QLocale::FloatingPointShortest);
    // Three decimals, trailing zeros kept: pixel 64 of 127 is 0.50393 and gives "0.504", while a
    // plain half gives "0.500". The C locale fixes the decimal point.
    for (const char *axis : {"x", "y"})
        texts << QLocale::c().toString(relative.value(QLatin1String(axis)).toDouble(), 'f', 3);
    return texts;
}

// Returns no bytes when writing or reading fails. A caller has to check its first result for being
// empty, or two failed saves would compare as equal.
QByteArray TestImageDetails::savedBytes(const QString &fileName) const
{
    if (!ProjectFileWriter().writeFile(fileName, m_document))
        return QByteArray();
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void TestImageDetails::typedPixelIsStoredExactlyAndUndoneAsOneStep_data()
{
    // The two widths guard against a pixel that goes by way of the Relative field: pixel 1 of 3000
    // is 0.00033, which three decimals show as 0.000, and pixel 1 of 640 would come back from
    // 0.002 as 1.28.
    QTest::addColumn<int>("width");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("x");
    QTest::newRow("640 wide") << 640 << "1" << 1.0;
    QTest::newRow("3000 wide") << 3000 << "1" << 1.0;
    // The field shows no decimals: a typed half goes to the nearest pixel.
    QTest::newRow("a typed half") << 640 << "12.5" << 13.0;
}

// From an anchor between pixels, which the fields show as it is held: the
// typed x lands on a whole pixel, the y it leaves keeps its fraction; the
// undo puts back what the body held.
void TestImageDetails::typedPixelIsStoredExactlyAndUndoneAsOneStep()
{
    QFETCH(int, width);
    QFETCH(QString, typed);
    QFETCH(double, x);
    // Both fractions are exact in binary, so the comparisons after the undo are not blurred by
    // rounding.
    const QPointF before(300.25, 100.5);
    Element *body = showBody(QSize(width, 480), before);
    auto *edit = child<GDoubleSpinBox>("anchorAbsX");
    QCOMPARE(child<GDoubleSpinBox>("anchorAbsY")->value(), 100.5);
    typeAndCommit(edit, typed);

    QCOMPARE(body->anchorPointAbs(), QPointF(x, 100.5));
    // QString::number() writes 13.0 as "13", which is the field's text for a whole pixel.
    QCOMPARE(edit->text(), QString::number(x));
    QCOMPARE(child<GDoubleSpinBox>("anchorAbsY")->text(), QStringLiteral("100.5"));
    // "12.5" takes four keys and passes through 1 and 12 on its way to 13, yet the user gets one
    // step to undo.
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->text(0), QStringLiteral("move anchorpoint"));
    m_document->undoStack()->undo();
    QCOMPARE(body->anchorPointAbs(), before);
    m_document->undoStack()->redo();
    QCOMPARE(body->anchorPointAbs(), QPointF(x, 100.5));
}

// A pixel the document may not hold is refused where it is typed, and the
// field shows the anchor again.
void TestImageDetails::typedPixelPastTheCoordinateRangeIsRefused()
{
    Element *body = showBody(QSize(640, 480), QPointF(300, 100));
    auto *edit = child<GDoubleSpinBox>("anchorAbsX");
    // The first key alone makes 1, a pixel the document may hold. After the whole number is
    // refused, neither the anchor nor the undo stack may keep a trace of what was typed on the
    // way.
    typeAndCommit(edit, QStringLiteral("1000001"));
    QCOMPARE(body->anchorPointAbs(), QPointF(300, 100));
    QCOMPARE(m_document->undoStack()->count(), 0);
    QCOMPARE(edit->text(), QStringLiteral("300"));
}

void TestImageDetails::typedRelativeMovesFromAnchorBeforeEdit()
{
    // The y of 20 counts from the bottom of a side of 100, so the downward field starts at pixel
    // 80, or 0.8.
    Element *body = showBody(QSize(200, 100), QPointF(10, 20), true);
    auto *edit = child<GDoubleSpinBox>("anchorRelY");
    typeAndCommit(edit, QStringLiteral("0.25"));
    // Downward: 0.25 from the top edge is 75 from the bottom.
    QCOMPARE(body->anchorPointAbs(), QPointF(10, 75));
    QCOMPARE(m_document->undoStack()->count(), 1);
    // The undo has to return to 20, the anchor before the first key, and not to a value passed
    // while "0.25" was being typed.
    m_document->undoStack()->undo();
    QCOMPARE(body->anchorPointAbs(), QPointF(10, 20));

    // A change made elsewhere starts the next edit from there.
    body->setAnchorPointAbs(RangedPoint::fitted(QPointF(50, 50)));
    typeAndCommit(edit, QStringLiteral("0.5"));
    m_document->undoStack()->undo();
    QCOMPARE(body->anchorPointAbs(), QPointF(50, 50));
}

// Start (64, 64) on a 128-pixel square; "pixel" and "relative" are what the
// typed axis shows afterwards, in the exporter's frame. The other axis keeps
// what it held, between two pixels.
void TestImageDetails::typedRelativeLandsOnTheShownPixel_data()
{
    // A relative value is multiplied by the side and rounded to a whole pixel; the field then
    // shows that pixel's own share of the side, so the typed text and the text left behind can
    // differ.
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QPointF>("start");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QPointF>("stored");
    QTest::addColumn<double>("pixel");
    QTest::addColumn<double>("relative");

    // 0.1 of 128 is 12.8, rounded to pixel 13, and 13 / 128 is 0.1016, shown as 0.102.
    QTest::newRow("x 0.1 is pixel 13") << false << QPointF(64, 64.5) << "anchorRelX"
                                       << "0.1" << QPointF(13, 64.5) << 13.0 << 0.102;
    // 0.33 of 128 is 42.24 and goes down to 42, which is 0.328 of the side.
    QTest::newRow("x 0.33 is pixel 42") << false << QPointF(64, 64.5) << "anchorRelX"
                                        << "0.33" << QPointF(42, 64.5) << 42.0 << 0.328;
    // One more digit changes the pixel: 0.333 of 128 is 42.624, rounded up to 43, which is 0.336
    // of the side.
    QTest::newRow("x 0.333 is pixel 43") << false << QPointF(64, 64.5) << "anchorRelX"
                                         << "0.333" << QPointF(43, 64.5) << 43.0 << 0.336;
    // Rounding happens in the exporter's frame: 12.8 from the top becomes 13, and 128 - 13 stores
    // 115 from the bottom.
    QTest::newRow("downward y 0.1 is pixel 13 from the top")
        << true << QPointF(64.5, 64) << "anchorRelY"
        << "0.1" << QPointF(64.5, 115) << 13.0 << 0.102;
}

// Field, body and published data agree on the pixel; one step, undone and
// redone whole.
void TestImageDetails::typedRelativeLandsOnTheShownPixel()
{
    QFETCH(bool, yDown);
    QFETCH(QPointF, start);
    QFETCH(QString, field);
    QFETCH(QString, typed);
    QFETCH(QPointF, stored);
    QFETCH(double, pixel);
    QFETCH(double, relative);
    // The last letter of the field's name picks the Pixel field and the published coordinate to
    // compare on the same axis.
    const bool alongX = field.endsWith(QLatin1Char('X'));
    Element *body = showBody(QSize(128, 128), start, yDown);
    auto *edit = child<GDoubleSpinBox>(qPrintable(field));
    auto *pixelEdit = child<GDoubleSpinBox>(alongX ? "anchorAbsX" : "anchorAbsY");
    typeAndCommit(edit, typed);

    QCOMPARE(body->anchorPointAbs(), stored);
    QCOMPARE(pixelEdit->value(), pixel);
    QCOMPARE(edit->value(), relative);
    const QVariantMap published = bodyTemplateData(body);
    const QString coordinate = alongX ? QStringLiteral("x") : QStringLiteral("y");
    QCOMPARE(published.value("anchorPointAbs").toMap().value(coordinate).toDouble(), pixel);
    // The published share is the full quotient, such as 13 / 128 = 0.1015625; rounding to three
    // decimals belongs to the field alone.
    QCOMPARE(published.value("anchorPointRel").toMap().value(coordinate).toDouble(), pixel / 128);

    QCOMPARE(m_document->undoStack()->count(), 1);
    m_document->undoStack()->undo();
    QCOMPARE(body->anchorPointAbs(), start);
    // The fields have to follow undo and redo too, so they are read again once the anchor is back
    // on the typed pixel.
    m_document->undoStack()->redo();
    QCOMPARE(body->anchorPointAbs(), stored);
    QCOMPARE(pixelEdit->value(), pixel);
    QCOMPARE(edit->value(), relative);
}

// Typed where the anchor already stands: no step, and the field shows the
// pixel's own value again.
void TestImageDetails::typedRelativeOnTheSamePixelShowsItsValue()
{
    Element *body = showBody(QSize(128, 128), QPointF(13, 0));
    auto *edit = child<GDoubleSpinBox>("anchorRelX");
    // 0.1 of 128 is 12.8 and rounds to 13, the pixel already held. The text passes through "0",
    // which means pixel 0, so the test also asks that nothing of the detour is left on the stack.
    typeAndCommit(edit, QStringLiteral("0.1"));
    QCOMPARE(body->anchorPointAbs(), QPointF(13, 0));
    QCOMPARE(m_document->undoStack()->count(), 0);
    QCOMPARE(edit->value(), 0.102);
}

void TestImageDetails::nothingTypedMovesNothing_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("ending");
    // The anchors are chosen so that writing the shown text back would move them: pixel 63.5 would
    // be rounded to a whole pixel, and the relative 0.500 of a side of 63 is 31.5, which would
    // round as well.
    const struct
    {
        const char *name;
        QSize size;
        QPointF anchor;
        const char *field;
    } anchors[] = {
        // Shown as 0.334, which is pixel 1002.
        {"relative x of pixel 1001 of 3000", QSize(3000, 100), QPointF(1001, 50), "anchorRelX"},
        // Shown as 11.438, which is pixel 732.032: rounded, not the anchor.
        {"relative x of pixel 732 of 64", QSize(64, 64), QPointF(732, 10), "anchorRelX"},
        {"pixel x of an older 63.5", QSize(127, 63), QPointF(63.5, 31.5), "anchorAbsX"},
        {"pixel x of an older 63.0625", QSize(127, 63), QPointF(63.0625, 31.03125), "anchorAbsX"},
        {"pixel y of an older 31.03125", QSize(127, 63), QPointF(63.0625, 31.03125),
         "anchorAbsY"},
        {"relative y of an older 31.5", QSize(127, 63), QPointF(63.5, 31.5), "anchorRelY"},
    };
    // Six anchors with three ways to leave the field make 18 rows.
    for (const auto &anchor : anchors) {
        for (const char *ending : {"Return", "Tab", "focus in and out"}) {
            QTest::addRow("%s, %s", anchor.name, ending)
                << anchor.size << anchor.anchor << QString::fromLatin1(anchor.field)
                << QString::fromLatin1(ending);
        }
    }
}

// Return announces the shown text as a value: with nothing typed it is no
// value typed, and the anchor stays where it is, as with Tab and a focus
// that comes and goes.
void TestImageDetails::nothingTypedMovesNothing()
{
    QFETCH(QSize, size);
    QFETCH(QPointF, anchor);
    QFETCH(QString, field);
    QFETCH(QString, ending);
    Element *body = showBody(size, anchor);
    m_details->show();
    // Keyboard focus is given in an active window only, so the focus checks below would fail or
    // hang on timing without this and the wait that follows.
    QApplication::setActiveWindow(m_details.get());
    QVERIFY(QTest::qWaitForWindowActive(m_details.get()));
    auto *edit = child<GDoubleSpinBox>(qPrintable(field));
    const QString shown = edit->text();
    edit->setFocus();
    QTRY_VERIFY(edit->hasFocus());
    if (ending == QLatin1String("Return")) {
        QTest::keyClick(edit, Qt::Key_Return);
    } else if (ending == QLatin1String("Tab")) {
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
    } else {
        // Focus moves to another widget of the same panel without a key press, so the field sees
        // just the loss of focus.
        child<QComboBox>("anchorPredefined")->setFocus();
        QVERIFY(!edit->hasFocus());
    }
    QCOMPARE(body->anchorPointAbs(), anchor);
    // The text is compared as well, since a field could leave the anchor alone and still rewrite
    // its text from a rounded value.
    QCOMPARE(edit->text(), shown);
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_document->isModified());
}

// Typed for one body and typed back, each ended by Return; another body
// whose anchor shows the same text is shown: the field's undo key has
// nothing of its own to undo, and writes nothing on that body.
void TestImageDetails::textTypedForAnotherBodyIsNoHistory()
{
    Element *typedFor = showBody(QSize(64, 48), QPointF(10, 5));
    // Both bodies have x 10 and differ in y, 5 and 7, so the field's text is the same for both
    // while a write to the wrong body could still be told apart.
    Element *other = m_fixture.addBody(QStringLiteral("other.png"), QSize(64, 48));
    other->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(10, 7)));
    auto *edit = child<GDoubleSpinBox>("anchorAbsX");
    typeAndCommit(edit, QStringLiteral("20"));
    // The first Return closed the edit, so going back to 10 is a second step and not merged into
    // the first.
    typeAndCommit(edit, QStringLiteral("10"));
    QCOMPARE(typedFor->anchorPointAbs(), QPointF(10, 5));
    QCOMPARE(m_document->undoStack()->count(), 2);

    m_details->setElement(other);
    QCOMPARE(edit->text(), QStringLiteral("10"));
    // The line edit inside the field has its own undo history. If it outlived the change of body,
    // this key would bring back "20" and write it on the other body.
    QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(edit->text(), QStringLiteral("10"));
    QCOMPARE(other->anchorPointAbs(), QPointF(10, 7));
    QCOMPARE(m_document->undoStack()->count(), 2);
    // An index equal to the count means the key was not passed on to the document's stack either:
    // nothing there was undone.
    QCOMPARE(m_document->undoStack()->index(), 2);
}

void TestImageDetails::typingTakenBackWritesNothing_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("takenBack");
    // Three anchors, four fields, two ways back and two frames make 48 rows.
    for (const OlderAnchor &older : olderAnchors) {
        for (const char *field : anchorFields) {
            for (const char *takenBack : {"undo key", "typed again"}) {
                for (const bool yDown : {false, true}) {
                    QTest::addRow("%s, %s, %s%s", older.name, field, takenBack,
                                  yDown ? ", y down" : "")
                        << yDown << older.anchor << QString::fromLatin1(field)
                        << QString::fromLatin1(takenBack);
                }
            }
        }
    }
}

// Typed over, the anchor moves at once; the typing taken back and Return
// leave the anchor as the older project held it, on both axes: no step, not
// modified, the same file saved and the same data published.
void TestImageDetails::typingTakenBackWritesNothing()
{
    QFETCH(bool, yDown);
    QFETCH(QPointF, anchor);
    QFETCH(QString, field);
    QFETCH(QString, takenBack);
    Element *body = showBody(olderSize, anchor, yDown);
    const QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Saved before the first key, so the comparison at the end covers whatever the project file
    // holds, not just the anchor.
    const QByteArray saved = savedBytes(dir.filePath(QStringLiteral("before.vwb")));
    QVERIFY(!saved.isEmpty());
    const QVariantMap published = bodyTemplateData(body);
    const QStringList texts = anchorTexts();
    auto *edit = child<GDoubleSpinBox>(qPrintable(field));
    const QString shown = edit->text();

    // 70 and 0.7 differ from every older anchor in both frames: 0.7 of 127 lands on 89, and 0.7 of
    // 63 on 44, which is 19 from the other edge. The check below therefore proves that the typing
    // did reach the body.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit,
                     field.startsWith(QLatin1String("anchorRel")) ? QStringLiteral("0.7")
                                                                  : QStringLiteral("70"));
    QVERIFY(body->anchorPointAbs() != anchor);
    if (takenBack == QLatin1String("undo key")) {
        // The line edit may need more than one undo to bring its text back. The limit of four
        // presses makes a field that never gets there fail the comparison below instead of looping
        // forever.
        for (int undo = 0; undo < 4 && edit->text() != shown; ++undo)
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);
    } else {
        // Retyping goes through the same path as any edit, so the panel has to recognise the shown
        // text as the anchor it started from: "0.500" on a side of 63 must give back 31.5 and not
        // a rounded 32.
        QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(edit, shown);
    }
    QCOMPARE(edit->text(), shown);
    QTest::keyClick(edit, Qt::Key_Return);

    const QPointF held = body->anchorPointAbs();
    // Compared with == on the plain doubles, because QPointF's own comparison allows a small
    // difference and would miss an anchor rebuilt from its text. Seventeen digits in the message
    // tell two different doubles apart.
    QVERIFY2(
        held.x() == anchor.x() && held.y() == anchor.y(),
        qPrintable(QStringLiteral("%1, %2").arg(held.x(), 0, 'g', 17).arg(held.y(), 0, 'g', 17)));
    // The anchor did move in between, so the step made by the typing has to be gone from the
    // stack, not merely followed by one that reverses it.
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_document->isModified());
    QCOMPARE(anchorTexts(), texts);
    QCOMPARE(bodyTemplateData(body), published);
    QCOMPARE(savedBytes(dir.filePath(QStringLiteral("after.vwb"))), saved);
}

void TestImageDetails::stepsShowWhatTheyWrite_data()
{
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("way");
    // For an anchor and a frame there are four fields with five ways each and ten presets, 30
    // rows, which makes 180 in all.
    for (const OlderAnchor &older : olderAnchors) {
        for (const bool yDown : {false, true}) {
            const char *down = yDown ? ", y down" : "";
            for (const char *field : anchorFields) {
                for (const char *way : {"Up", "Down", "PageUp", "PageDown", "wheel"}) {
                    QTest::addRow("%s, %s, %s%s", older.name, field, way, down)
                        << yDown << older.anchor << QString::fromLatin1(field)
                        << QString::fromLatin1(way);
                }
            }
            // Index 9 is "Custom", which names no point of its own. The index travels as text in
            // the "way" column and is turned back into a number by the test.
            for (int preset = 0; preset < 10; ++preset) {
                QTest::addRow("%s, preset %d%s", older.name, preset, down)
                    << yDown << older.anchor << QStringLiteral("anchorPredefined")
                    << QString::number(preset);
            }
        }
    }
}

// Twice each, from an older anchor between two pixels and then from where
// the first landed: after every step the four fields show what is published,
// the axis not stepped keeps what it held, and a step moves the way of its key.
void TestImageDetails::stepsShowWhatTheyWrite()
{
    QFETCH(bool, yDown);
    QFETCH(QPointF, anchor);
    QFETCH(QString, field);
    QFETCH(QString, way);
    Element *body = showBody(olderSize, anchor, yDown);
    // Checked before the first step too, so a later mismatch can be blamed on the step and not on
    // how the body was first shown.
    QCOMPARE(anchorTexts(), publishedAnchorTexts(body));
    const QHash<QString, Qt::Key> keys {{QStringLiteral("Up"), Qt::Key_Up},
                                        {QStringLiteral("Down"), Qt::Key_Down},
                                        {QStringLiteral("PageUp"), Qt::Key_PageUp},
                                        {QStringLiteral("PageDown"), Qt::Key_PageDown}};
    const bool alongX = field.endsWith(QLatin1Char('X'));
    for (int time = 0; time < 2; ++time) {
        // Taken in the exporter's frame, because Up has to raise the number the user sees; with a
        // downward exporter the stored y falls when that happens.
        const QPointF before = body->exporterAnchorPointAbs();
        if (field == QLatin1String("anchorPredefined")) {
            auto *presets = child<QComboBox>("anchorPredefined");
            // Setting the index changes just what the box shows. The activated signal, which Qt
            // sends for a user's pick, is what moves the anchor, so it is sent by hand.
            presets->setCurrentIndex(way.toInt());
            Q_EMIT presets->activated(way.toInt());
        } else if (way == QLatin1String("wheel")) {
            auto *edit = child<GDoubleSpinBox>(qPrintable(field));
            // One notch of an ordinary wheel, 120 in angle units, sent to a field that was not
            // given focus. The anchor has to stay as it was, in both rounds.
            QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(edit, &wheel);
            QCOMPARE(body->anchorPointAbs(), anchor);
        } else {
            auto *edit = child<GDoubleSpinBox>(qPrintable(field));
            QTest::keyClick(edit, keys.value(way));
            const QPointF after = body->exporterAnchorPointAbs();
            const double moved = alongX ? after.x() - before.x() : after.y() - before.y();
            // "Up" is also part of "PageUp", so one test covers both keys; the other two have to
            // lower the number.
            QVERIFY2(way.contains(QLatin1String("Up")) ? moved > 0 : moved < 0,
                     qPrintable(QString::number(moved)));
            // The axis not stepped must not be rounded along: stepping x from 63.25 leaves y at
            // 31.75.
            QCOMPARE(alongX ? after.y() : after.x(), alongX ? before.y() : before.x());
        }
        QCOMPARE(anchorTexts(), publishedAnchorTexts(body));
    }
}

// A tenth of a side of four pixels lands on the pixel the anchor is on: no
// step, and the field shows the anchor again, not the tenth.
void TestImageDetails::aStepThatLandsWhereTheAnchorIsShowsIt()
{
    Element *body = showBody(QSize(4, 4), QPointF(2, 2));
    auto *edit = child<GDoubleSpinBox>("anchorRelX");
    QCOMPARE(edit->text(), QStringLiteral("0.500"));
    // One step makes 0.6, and 0.6 of 4 is 2.4, which rounds back to pixel 2.
    QTest::keyClick(edit, Qt::Key_Up);
    QCOMPARE(body->anchorPointAbs(), QPointF(2, 2));
    QCOMPARE(m_document->undoStack()->count(), 0);
    QCOMPARE(edit->text(), QStringLiteral("0.500"));
}

void TestImageDetails::zeroSizeKeepsAnchor()
{
    // showBody() is not used because the size has to be taken away after the decode and before the
    // panel sees the body.
    m_document = m_fixture.newDocument(m_upExporter);
    Element *body = m_fixture.addBody(QStringLiteral("body.png"), QSize(40, 40));
    // Decoded first: a decode stores the image's size.
    QVERIFY(body->isImageLoaded());
    body->setSizeDirect(QSize(0, 0));
    body->setAnchorPointAbs(RangedPoint::fitted(QPointF(12, 7)));
    m_details->exporterChanged(m_upExporter);
    m_details->setElement(body);
    auto *relX = child<GDoubleSpinBox>("anchorRelX");
    // A side of zero has no share to show, so the field falls back to 0 while the Pixel field
    // still shows the anchor.
    QCOMPARE(relX->value(), 0.0);
    QCOMPARE(child<GDoubleSpinBox>("anchorAbsX")->value(), 12.0);
    // Half of nothing would be pixel 0. The anchor has to survive that, so a relative value is not
    // applied on a side without length.
    typeAndCommit(relX, QStringLiteral("0.5"));
    QCOMPARE(body->anchorPointAbs(), QPointF(12, 7));
    QCOMPARE(m_document->undoStack()->count(), 0);
}

void TestImageDetails::showingNeverChangesDocument()
{
    // An anchor that would suffer from being written back: 10.4 of 3000 shows as 0.003, which is
    // pixel 9.
    Element *body = showBody(QSize(3000, 3000), QPointF(10.4, 1.7));
    const QHash<QString, QVariant> values = body->values();
    // Going to the downward exporter changes the shown y but must leave the stored one. The panel
    // is then refreshed, emptied and filled again, the ways in which a field set by the program
    // could be mistaken for typing.
    m_details->exporterChanged(m_downExporter);
    m_details->updateAnchorPoint();
    m_details->setElement(nullptr);
    m_details->setElement(body);
    QCOMPARE(body->values(), values);
    QCOMPARE(m_document->undoStack()->count(), 0);
    QVERIFY(!m_document->isModified());
}

void TestImageDetails::anotherImageUpdatesSizeFields()
{
    m_document = m_fixture.newDocument(m_upExporter);
    Element *body = m_fixture.addBody(QStringLiteral("a.png"), QSize(30, 20));
    // Added directly, without a step on the undo stack, so the count of 1 below belongs to the
    // pick in the file box.
    body->addImageFileNameDirect(
        ProjectPath::fitted(m_fixture.image(QStringLiteral("b.png"), QSize(64, 48))));
    m_details->setElement(body);
    QCOMPARE(child<GLineEdit>("width")->text(), QStringLiteral("30"));
    // Unlike the anchor presets, the file box acts on a change of its index, so no activated
    // signal is needed here.
    child<GComboBox>("imageFileNameComboBox")->setCurrentIndex(1);
    QCOMPARE(child<GLineEdit>("width")->text(), QStringLiteral("64"));
    QCOMPARE(child<GLineEdit>("height")->text(), QStringLiteral("48"));
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->text(0), QStringLiteral("value change (currentImageName)"));
    m_document->undoStack()->undo();
    // The undo is made on the document, not in the panel, and the size fields still have to follow
    // it.
    QCOMPARE(child<GLineEdit>("width")->text(), QStringLiteral("30"));
}

void TestImageDetails::showsAnchorInExporterFrame_data()
{
    // "anchor" is what the body stores; "pixel", "relative" and "preset" are what the panel shows
    // for it in the exporter's frame.
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<QPointF>("anchor");
    QTest::addColumn<QPointF>("pixel");
    QTest::addColumn<QPointF>("relative");
    QTest::addColumn<QString>("preset");

    QTest::newRow("center") << false << QSize(40, 40) << QPointF(20, 20) << QPointF(20, 20)
                            << QPointF(0.5, 0.5) << "Center";
    QTest::newRow("one pixel off center") << false << QSize(40, 40) << QPointF(21, 20)
                                          << QPointF(21, 20) << QPointF(0.525, 0.5) << "Custom";
    // The stored 30 from the bottom of 40 is 10 from the top, and 10 / 40 gives 0.25.
    QTest::newRow("downward") << true << QSize(40, 40) << QPointF(10, 30) << QPointF(10, 10)
                              << QPointF(0.25, 0.25) << "Custom";
    QTest::newRow("downward top left")
        << true << QSize(40, 40) << QPointF(0, 40) << QPointF(0, 0) << QPointF(0, 0) << "Top left";
    // On odd sides a preset's point lies between pixels: it matches the pixel
    // it lands on.
    QTest::newRow("odd center") << false << QSize(127, 63) << QPointF(64, 32) << QPointF(64, 32)
                                << QPointF(0.504, 0.508) << "Center";
    // The center lies 31.5 from the top and lands on pixel 32 there, stored as 63 - 32 = 31. The
    // upward row above stores 32, so the match has to be made in the exporter's frame.
    QTest::newRow("odd center downward") << true << QSize(127, 63) << QPointF(64, 31)
                                         << QPointF(64, 32) << QPointF(0.504, 0.508) << "Center";
    QTest::newRow("odd top right") << false << QSize(127, 63) << QPointF(127, 63)
                                   << QPointF(127, 63) << QPointF(1, 1) << "Top right";
    QTest::newRow("odd, a pixel beside the center")
        << false << QSize(127, 63) << QPointF(63, 32) << QPointF(63, 32) << QPointF(0.496, 0.508)
        << "Custom";
    // The fields hold every anchor the document may hold, whole.
    const double top = CoordinateRange::maximumMagnitude;
    QTest::newRow("the coordinate range's corner")
        << false << QSize(2, 2) << QPointF(-top, top) << QPointF(-top, top)
        << QPointF(-top / 2, top / 2) << "Custom";
    // Turning the lowest allowed y around on a side of 2 gives 2 + top, more than the largest
    // stored magnitude. The field's own range has to be wider than the document's, or this anchor
    // would be shown cut off.
    QTest::newRow("the coordinate range's corner downward")
        << true << QSize(2, 2) << QPointF(top, -top) << QPointF(top, top + 2)
        << QPointF(top / 2, (top + 2) / 2) << "Custom";
}

void TestImageDetails::showsAnchorInExporterFrame()
{
    QFETCH(bool, yDown);
    QFETCH(QSize, size);
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, pixel);
    QFETCH(QPointF, relative);
    QFETCH(QString, preset);
    showBody(size, anchor, yDown);
    QCOMPARE(child<GDoubleSpinBox>("anchorAbsX")->value(), pixel.x());
    QCOMPARE(child<GDoubleSpinBox>("anchorAbsY")->value(), pixel.y());
    QCOMPARE(child<GDoubleSpinBox>("anchorRelX")->value(), relative.x());
    QCOMPARE(child<GDoubleSpinBox>("anchorRelY")->value(), relative.y());
    QCOMPARE(child<QComboBox>("anchorPredefined")->currentText(), preset);
}

void TestImageDetails::presetsMoveAsOneStep_data()
{
    // "expected" is the stored anchor, y upward: the top center of 64 by 32 is (32, 32) for a
    // downward exporter too.
    QTest::addColumn<bool>("yDown");
    QTest::addColumn<int>("index");
    QTest::addColumn<QPointF>("expected");

    QTest::newRow("bottom right") << false << 8 << QPointF(64, 0);
    QTest::newRow("top center downward") << true << 1 << QPointF(32, 32);
    // "Custom" keeps an anchor between pixels where the fields show it.
    QTest::newRow("custom stays") << false << 9 << QPointF(3.3, 7.7);
    QTest::newRow("custom stays downward") << true << 9 << QPointF(3.3, 7.7);
}

void TestImageDetails::presetsMoveAsOneStep()
{
    QFETCH(bool, yDown);
    QFETCH(int, index);
    QFETCH(QPointF, expected);
    const QPointF before(3.3, 7.7);
    Element *body = showBody(QSize(64, 32), before, yDown);
    auto *presets = child<QComboBox>("anchorPredefined");
    // Only the user's pick moves the anchor, not the shown choice.
    presets->setCurrentIndex(index);
    QCOMPARE(body->anchorPointAbs(), before);
    Q_EMIT presets->activated(index);
    QCOMPARE(body->anchorPointAbs(), expected);
    // The two "Custom" rows end here: no step, and the box keeps showing the pick.
    if (expected == before) {
        QCOMPARE(m_document->undoStack()->count(), 0);
        QVERIFY(!m_document->isModified());
        QCOMPARE(presets->currentIndex(), index);
        return;
    }
    QCOMPARE(m_document->undoStack()->count(), 1);
    QCOMPARE(m_document->undoStack()->text(0), QStringLiteral("move anchorpoint"));
    m_document->undoStack()->undo();
    QCOMPARE(body->anchorPointAbs(), before);
}

void TestImageDetails::disabledAnchorHidesAnchorWidgets()
{
    // Gets a name of its own, apart from the exporters loaded with default options.
    ExporterOptions options;
    options.name = QStringLiteral("noanchor");
    options.anchorPointEnabled = false;
    Exporter *exporter = m_fixture.loadExporter(options);
    // A child counts as visible only when its window is shown, which the check on the file box
    // further down relies on. isHidden() tells whether the widget itself was hidden.
    m_details->show();
    QSignalSpy layout(m_details.get(), &ImageDetails::layoutChanged);
    m_details->exporterChanged(exporter);
    // One signal per change of exporter, although three widgets are hidden, so whoever lays out
    // the window does it once.
    QCOMPARE(layout.count(), 1);
    for (const char *name : {"anchorPointSeparator", "anchorPointLabel", "anchorPointsGroup"})
        QVERIFY2(child<QWidget>(name)->isHidden(), name);
    QVERIFY(child<QWidget>("imageFileNameComboBox")->isVisible());
    m_details->exporterChanged(m_upExporter);
    QVERIFY(!child<QWidget>("anchorPointsGroup")->isHidden());
    QCOMPARE(layout.count(), 2);
}

void TestImageDetails::noBodyDisablesAndKeepsTexts()
{
    // The panel comes fresh from init() and has not been given a body yet.
    QVERIFY(!m_details->isEnabled());
    showBody(QSize(30, 20), QPointF(5, 5));
    QVERIFY(m_details->isEnabled());
    m_details->setElement(nullptr);
    QVERIFY(!m_details->isEnabled());
    // The last body's texts stay readable in the disabled panel instead of being emptied.
    QCOMPARE(child<GLineEdit>("width")->text(), QStringLiteral("30"));
    QCOMPARE(child<GDoubleSpinBox>("anchorAbsX")->value(), 5.0);
}

void TestImageDetails::wheelOverPresetsChangesNothing()
{
    Element *body = showBody(QSize(64, 32), QPointF(32, 16));
    auto *presets = child<QComboBox>("anchorPredefined");
    const int index = presets->currentIndex();
    // One notch toward the user, which an ordinary QComboBox would take as a move to another
    // entry. Scrolling past the panel must not shift the anchor.
    QWheelEvent wheel(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(presets, &wheel);
    QCOMPARE(presets->currentIndex(), index);
    QCOMPARE(body->anchorPointAbs(), QPointF(32, 16));
    QCOMPARE(m_document->undoStack()->count(), 0);
}

void TestImageDetails::loadingImagesPushesOneStepPerNewPath()
{
    Element *body = showBody(QSize(10, 10), QPointF(0, 0));
    // The three sizes differ and the names are not in alphabetical order, so the checks below tell
    // the first chosen file from the first by name.
    const QStringList chosen {m_fixture.image(QStringLiteral("z.png"), QSize(5, 6)),
                              m_fixture.image(QStringLiteral("c.png"), QSize(7, 8)),
                              m_fixture.image(QStringLiteral("d.png"), QSize(9, 9))};
    const QString startPath = body->currentImageName();
    GFileDialog::Request asked;
    // Stands in for the dialog: it records what the panel asked for and answers at once. A list
    // means files were chosen, an empty optional means the dialog was cancelled.
    GFileDialog::setRunner([&](const GFileDialog::Request &request) {
        asked = request;
        return std::optional<QStringList>(chosen);
    });
    QTest::mouseClick(child<QWidget>("loadImageButton"), Qt::LeftButton);
    QCOMPARE(asked.caption, QStringLiteral("Open File"));
    QCOMPARE(asked.filter, QStringLiteral("Images (*.png *.xpm *.jpg)"));
    // The dialog is asked to start at the body's current image.
    QCOMPARE(asked.directory, startPath);
    QCOMPARE(body->imageFileNames().size(), 4);
    QCOMPARE(body->currentImageName(), chosen.first());
    // One undo step of the user's one action, made of a step per new path
    // and the current image.
    QCOMPARE(m_document->undoStack()->count(), 1);
    const QUndoCommand *added = m_document->undoStack()->command(0);
    QCOMPARE(added->text(), QStringLiteral("add image"));
    // Three new paths and then the change of the current image, in that order, so undoing runs
    // backward and leaves the old image current before the paths go.
    QCOMPARE(added->childCount(), 4);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(added->child(i)->text(), QStringLiteral("value change (imageFileNames)"));
    QCOMPARE(added->child(3)->text(), QStringLiteral("value change (currentImageName)"));
    QCOMPARE(child<GComboBox>("imageFileNameComboBox")->count(), 4);
    QCOMPARE(child<GLineEdit>("width")->text(), QStringLiteral("5"));

    GFileDialog::setRunner(
        [](const GFileDialog::Request &) { return std::optional<QStringList>(); });
    // Cancelled: the stack keeps its one step.
    QTest::mouseClick(child<QWidget>("loadImageButton"), Qt::LeftButton);
    QCOMPARE(m_document->undoStack()->count(), 1);
    // Chosen again: nothing changes, and no empty step is left.
    GFileDialog::setRunner(
        [&chosen](const GFileDialog::Request &) { return std::optional<QStringList>(chosen); });
    QTest::mouseClick(child<QWidget>("loadImageButton"), Qt::LeftButton);
    QCOMPARE(m_document->undoStack()->count(), 1);
}

void TestImageDetails::removingCurrentImageMakesFirstCurrent()
{
    m_document = m_fixture.newDocument(m_upExporter);
    Element *body = m_fixture.addBody(QStringLiteral("b.png"), QSize(8, 8));
    const QString first = m_fixture.image(QStringLiteral("a.png"), QSize(4, 4));
    body->addImageFileNameDirect(ProjectPath::fitted(first));
    m_details->setElement(body);
    // Removes b.png, the current image. The one left, a.png, has to become current, and the size
    // fields then show its 4 pixels.
    QTest::mouseClick(child<QWidget>("removeImageButton"), Qt::LeftButton);
    QCOMPARE(body->currentImageName(), first);
    QCOMPARE(child<GComboBox>("imageFileNameComboBox")->count(), 1);
    QCOMPARE(child<GLineEdit>("width")->text(), QStringLiteral("4"));
    // With the last image gone the body has no current image, which is an empty name, and the file
    // box has no entries.
    QTest::mouseClick(child<QWidget>("removeImageButton"), Qt::LeftButton);
    QVERIFY(body->currentImageName().isEmpty());
    QCOMPARE(child<GComboBox>("imageFileNameComboBox")->count(), 0);
}

// A sprite that is there but cannot be used says why below the size, as
// text; the path in the reason and in the file box's tool tip holds markup.
// Showing a body reads no pixels here: whether they decode is learnt from
// the decode the workers make, and the panel says why as soon as one fails.
void TestImageDetails::decodeElsewhereTellsWhyThePixelsFail()
{
    // The count so far is the reference, because other tests may have decoded on this thread; what
    // matters is that it does not grow.
    const int decodesHere = GImageCache::decodesOnThisThread();
    Element *body = showBody(QSize(7, 5), QPointF());
    auto *problem = child<QLabel>("imageProblemLabel");
    QVERIFY(problem->isHidden());
    QCOMPARE(GImageCache::decodesOnThisThread(), decodesHere);

    {
        // The file keeps a header with the same size but has no pixels to decode. The block closes
        // it before the decode, so what was written is on disk by then.
        QFile file(body->currentImageName());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(pngHeaderOnly(QSize(7, 5)));
    }
    decodeElsewhere(body->currentImageName());
    // The news of the failed decode reaches the panel through the event loop, so the check is
    // repeated until it holds or times out.
    QTRY_VERIFY(!problem->isHidden());
    QVERIFY2(problem->text().contains(QLatin1String("Failed to load image")),
             qPrintable(problem->text()));
    QCOMPARE(GImageCache::decodesOnThisThread(), decodesHere);
}

void TestImageDetails::unusableImageShowsItsReason()
{
    Element *body = showBody(QSize(4, 4), QPointF());
    auto *problem = child<QLabel>("imageProblemLabel");
    QVERIFY(problem);
    QVERIFY(problem->isHidden());

    // The other image is made just to find the fixture's folder. The slash in the closing tag
    // splits the name in two levels, and mkpath() below creates both, so the path exists but is a
    // folder.
    const QString folder = QFileInfo(m_fixture.image(QStringLiteral("other.png"), QSize(2, 2)))
                               .dir()
                               .filePath(QStringLiteral("<b>folder</b>.png"));
    QVERIFY(QDir().mkpath(folder));
    const QString sprite = body->currentImageName();
    body->addImageFileName(madePath(folder));
    // Taking the body away and showing it again makes the panel read the list of files anew.
    m_details->setElement(nullptr);
    m_details->setElement(body);
    auto *files = child<QComboBox>("imageFileNameComboBox");
    // Entries are found by their data, which is the full path, because their text is a shortened
    // name.
    files->setCurrentIndex(files->findData(folder));
    QCOMPARE(body->currentImageName(), folder);
    QVERIFY(!problem->isHidden());
    // Plain text keeps the label from reading the tags in the path as markup.
    QCOMPARE(problem->textFormat(), Qt::PlainText);
    QVERIFY2(problem->text().contains(folder + QStringLiteral(": it is a folder")),
             qPrintable(problem->text()));

    // Reads the tool tip the way Qt shows rich text. The tags come back as characters only if the
    // path was escaped; otherwise they would vanish into formatting.
    QTextDocument toolTip;
    toolTip.setHtml(files->toolTip());
    // A long word in a tool tip gets places where it may wrap.
    QCOMPARE(toolTip.toPlainText().remove(OutsideText::breakOpportunity), folder);

    // Going back to the usable sprite has to clear the reason, not leave the folder's beside a
    // good image.
    files->setCurrentIndex(files->findData(sprite));
    QVERIFY(problem->isHidden());
}

// A project names its sprites' files: a name of a thousand letters, turned
// around and over two lines, shows within a name's cap in the file box and a
// message's below it.
void TestImageDetails::hostileFileNameShowsWithinItsCaps()
{
    Element *body = showBody(QSize(4, 4), QPointF());
    // U+202E turns the direction of the text after it, which would make the ending "gnp.exe" read
    // as "exe.png". No such file is made, so the panel also has a reason to show.
    const QString hostile = QFileInfo(body->currentImageName())
                                .dir()
                                .filePath(QStringLiteral("\u202E") + QString(1000, QLatin1Char('n'))
                                          + QStringLiteral("\ngnp.exe"));
    body->addImageFileNameDirect(ProjectPath::fitted(hostile));
    m_details->setElement(nullptr);
    m_details->setElement(body);
    auto *files = child<QComboBox>("imageFileNameComboBox");
    const int index = files->findData(hostile);
    QVERIFY(index >= 0);
    const QString name = files->itemText(index);
    // An empty result means the text keeps within the given cap; otherwise it describes what is
    // wrong and is printed.
    const QString fault = outsideTextFault(name, OutsideText::name);
    QVERIFY2(fault.isEmpty(), qPrintable(fault));
    // The text starts with the plain letters, so the direction character in front of them is not
    // shown.
    QVERIFY(name.startsWith(QStringLiteral("nnnn")));

    files->setCurrentIndex(index);
    // Shortening is for display: the body still gets the full path, kept as the entry's data.
    QCOMPARE(body->currentImageName(), hostile);
    auto *problem = child<QLabel>("imageProblemLabel");
    QVERIFY(!problem->isHidden());
    const QString reasonFault = outsideTextFault(problem->text(), OutsideText::message);
    QVERIFY2(reasonFault.isEmpty(), qPrintable(reasonFault));
    QTextDocument toolTip;
    toolTip.setHtml(files->toolTip());
    // Measured after the markup is read, since tags and escapes take no room on the screen.
    QVERIFY(toolTip.toPlainText().size() <= OutsideText::toolTip.characters + 1);
}

// The window may close while the cursor is still in the field: the typing
// is a step from its first change, and the end of the edit adds none.
void TestImageDetails::openAnchorEditCountsAsAChange()
{
    Element *body = showBody(QSize(64, 48), QPointF(3, 4));
    auto *edit = child<GDoubleSpinBox>("anchorAbsX");
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("12"));
    // Checked before Return: the anchor has followed the typing through 1 to 12, and both moves
    // are one step.
    QCOMPARE(body->anchorPointAbs(), QPointF(12, 4));
    QCOMPARE(m_document->undoStack()->count(), 1);
    QVERIFY(m_document->isModified());

    QTest::keyClick(edit, Qt::Key_Return);
    QCOMPARE(m_document->undoStack()->count(), 1);
    QVERIFY(m_document->isModified());
    m_document->undoStack()->undo();
    QCOMPARE(body->anchorPointAbs(), QPointF(3, 4));
    // Undoing that one step leads back to the unmodified state, so an edit that was taken back
    // does not ask to be saved.
    QVERIFY(!m_document->isModified());
}

void TestImageDetails::undoingAnImageRemovalShowsTheImageAgain()
{
    m_document = m_fixture.newDocument(m_upExporter);
    Element *body = m_fixture.addBody(QStringLiteral("only.png"), QSize(8, 6));
    // As in the window: the body is shown again after every change.
    connect(m_document, &ElementListModel::redisplayElement, m_details.get(),
            &ImageDetails::setElement, Qt::QueuedConnection);
    m_details->setElement(body);
    auto *images = child<GComboBox>("imageFileNameComboBox");
    QCOMPARE(images->count(), 1);

    QTest::mouseClick(child<QWidget>("removeImageButton"), Qt::LeftButton);
    QTRY_COMPARE(images->count(), 0);
    // Undoes until nothing is left, so the test does not depend on how many steps a removal takes.
    while (m_document->undoStack()->canUndo())
        m_document->undoStack()->undo();
    QTRY_COMPARE(images->count(), 1);
    QCOMPARE(images->currentText(), QStringLiteral("only.png"));
    QCOMPARE(child<GLineEdit>("width")->text(), QStringLiteral("8"));
    QVERIFY(!m_document->isModified());
}

// A body deleted while shown, with no other body given first: the panel
// forgets it, and the user's next pick reaches no freed memory.
void TestImageDetails::bodyDestroyedWhileShownIsForgotten()
{
    // The returned pointer is not kept, since the body is gone after the next line.
    showBody(QSize(64, 32), QPointF(3, 7));
    m_document->removeRow(0);

    // The pick comes while the panel has not been told of the removal through setElement(). It
    // must push no step, as the count at the end confirms.
    Q_EMIT child<QComboBox>("anchorPredefined")->activated(0);
    m_details->setElement(nullptr);
    QCOMPARE(m_document->undoStack()->count(), 0);
}

// Supplies main() for a test with widgets. The class has Q_OBJECT and is defined in a source file,
// so moc's output is included below, after the class it needs to see.
VELTRANE_TEST_WIDGETS_MAIN(TestImageDetails)

#include "tst_imagedetails.moc"
