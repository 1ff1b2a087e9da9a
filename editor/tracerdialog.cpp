/*
 * Builds a dialog that turns the opaque part of a body's picture into a polygon and draws it over
 * the picture. Control changes, clicks and arriving pictures end in retrace(), which settles the
 * image in m_traceImage, runs m_tracer over it, leaves the outline in m_result and has it drawn.
 * Pictures may come late: request() can answer with a null pixmap, and pictureArrived() then fills
 * m_pixmap or m_frames and traces again. m_building holds tracing back until the constructor has
 * put everything in place.
 */
#include "tracerdialog.h"

#include "checkeredbackgroundrect.h"
#include "editorgraphicsview.h"
#include "editorscene.h"
#include "element.h"
#include "framecombiner.h"
#include "gimagecache.h"
#include "globalsettings.h"
#include "pixmapitem.h"
#include "spritepixmaps.h"
#include "zoomwidget.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QGraphicsEllipseItem>
#include <QGraphicsPolygonItem>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpacerItem>
#include <QSpinBox>
#include <QVBoxLayout>

#include <cmath>

namespace {

const QString settingsGroup = QStringLiteral("tracer");
const QString traceModeIndexKey = QStringLiteral("traceModeIndex");
const QString toleranceKey = QStringLiteral("tolerance");
const QString alphaThresholdKey = QStringLiteral("alphaThreshold");
const QString animationTraceModeKey = QStringLiteral("animationTraceMode");
const QString zoomKey = QStringLiteral("zoom");
const QString windowGeometryKey = QStringLiteral("windowGeometry");
const QString windowPosKey = QStringLiteral("windowPos");
const QString windowSizeKey = QStringLiteral("windowSize");
const QString gridColor1Key = QStringLiteral("gridColor1");
const QString gridColor2Key = QStringLiteral("gridColor2");

const QColor previewBackground(128, 128, 128);
const int checkerSquareSize = 8;
const qreal checkerboardZ = -100;
const qreal vertexMarkerRadius = 3;
const int zoomWidgetMinimumHeight = 38;

// A stored zoom outside the zoom steps, or no number at all, must not reach
// the view: 0 would make its transform singular.
double storedZoom(const QVariant &value, const QList<double> &zoomSteps)
{
    bool ok = false;
    const double zoom = value.toDouble(&ok);
    // NaN needs its own test: it compares false with every bound, so qBound could not be relied on
    // to replace it.
    if (!ok || std::isnan(zoom))
        return 1.0;
    // The steps must be ascending and not empty. With steps from 0.25 to 8, a stored 0 gives 0.25
    // and a stored 50 gives 8.
    return qBound(zoomSteps.first(), zoom, zoomSteps.last());
}

QSpacerItem *spacer(int width, int height, QSizePolicy::Policy horizontal)
{
    return new QSpacerItem(width, height, horizontal, QSizePolicy::Minimum);
}

QLabel *label(const char *objectName, const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setObjectName(QLatin1String(objectName));
    return label;
}

} // namespace

// The order of the steps matters: restoreSettings() can select a stored index only once
// fillComboBoxes() has added the entries, and it hands the stored zoom to the view that
// setUpScene() has bound to the zoom widget.
TracerDialog::TracerDialog(Element *body, QWidget *parent)
    : QDialog(parent), m_body(body), m_shownPath(body->currentImageName())
{
    if (SpritePixmaps *pixmaps = SpritePixmaps::instance()) {
        connect(pixmaps, &SpritePixmaps::arrived, this, &TracerDialog::pictureArrived);
        // Null while a worker makes the picture; the scene is then built around an empty pixmap of
        // height 0, and pictureArrived() puts the picture in later.
        m_pixmap = pixmaps->request(m_shownPath, this);
    }
    setupUi();
    setUpScene();
    fillComboBoxes();
    restoreSettings();
    setUpAnimationControls();
    // Restoring the settings may have fired slots that call retrace(), which returned at once.
    // From here on such calls trace.
    m_building = false;
    retrace();
    raise();
}

TracerDialog::~TracerDialog()
{
    // Done here because the child widgets it reads still exist. The scene is a member and goes
    // before the base class deletes the view, so the view lets go of it first.
    storeSettings();
    m_graphicsView->setScene(nullptr);
}

// The object names are part of the wiring: connectSlotsByName() at the end joins the child named
// toleranceSpinBox to on_toleranceSpinBox_valueChanged(). Renaming one side alone cuts the link
// without a compile error. Values set before that call reach none of these slots.
void TracerDialog::setupUi()
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("TracerDialog"));
    resize(606, 522);
    setWindowTitle(tr("Tracer"));

    auto *verticalLayout3 = new QVBoxLayout(this);
    verticalLayout3->setObjectName(QStringLiteral("verticalLayout_3"));
    verticalLayout3->setSpacing(25);

    auto *verticalLayout = new QVBoxLayout;
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    verticalLayout->setSpacing(0);
    m_graphicsView = new EditorGraphicsView(this);
    m_graphicsView->setObjectName(QStringLiteral("graphicsView"));
    m_graphicsView->setToolTip(
        tr("Click the image where the outline should start; right-click to let the "
           "first opaque pixel be the start again."));
    verticalLayout->addWidget(m_graphicsView);
    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
    horizontalLayout->addItem(new QSpacerItem(16, 17, QSizePolicy::Expanding));
    m_zoomWidget = new ZoomWidget(this, false);
    m_zoomWidget->setObjectName(QStringLiteral("zoomSlider"));
    m_zoomWidget->setMinimumSize(0, zoomWidgetMinimumHeight);
    horizontalLayout->addWidget(m_zoomWidget);
    horizontalLayout->addItem(new QSpacerItem(16, 17, QSizePolicy::Expanding));
    // Equal stretch on the two outer spacers keeps the zoom widget in the middle.
    horizontalLayout->setStretch(0, 50);
    horizontalLayout->setStretch(2, 50);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout3->addLayout(verticalLayout);

    auto *verticalLayout2 = new QVBoxLayout;
    verticalLayout2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout2->setSpacing(6);
    auto *grid = new QGridLayout;
    grid->setObjectName(QStringLiteral("gridLayout"));
    grid->setColumnStretch(5, 100);

    m_toleranceSpinBox = new QDoubleSpinBox(this);
    m_toleranceSpinBox->setObjectName(QStringLiteral("toleranceSpinBox"));
    m_toleranceSpinBox->setRange(0, 100);
    m_toleranceSpinBox->setSingleStep(0.1);
    // Lasts only until restoreSettings(), which sets the stored tolerance or 1.
    m_toleranceSpinBox->setValue(2);
    m_alphaThresholdSpinBox = new QSpinBox(this);
    m_alphaThresholdSpinBox->setObjectName(QStringLiteral("alphaThresholdSpinBox"));
    m_alphaThresholdSpinBox->setRange(0, 255);
    m_traceModeComboBox = new QComboBox(this);
    m_traceModeComboBox->setObjectName(QStringLiteral("traceModeComboBox"));
    m_animationPhaseLabel = label("animationPhaseLabel", tr("Animation phase"), this);
    m_animationPhaseSlider = new QSlider(Qt::Horizontal, this);
    m_animationPhaseSlider->setObjectName(QStringLiteral("animationPhaseSlider"));
    m_animationTraceModeLabel = label("animationTraceModeLabel", tr("Frame mode"), this);
    m_animationTraceMode = new QComboBox(this);
    m_animationTraceMode->setObjectName(QStringLiteral("animationTraceMode"));
    m_vertexLineEdit = new QLineEdit(this);
    m_vertexLineEdit->setObjectName(QStringLiteral("vertexLineEdit"));
    m_vertexLineEdit->setSizePolicy(QSizePolicy::Minimum, QSizePolicy::Fixed);
    m_vertexLineEdit->setMaxLength(10);
    m_vertexLineEdit->setReadOnly(true);

    grid->addWidget(label("label", tr("Tolerance"), this), 0, 0);
    grid->addWidget(m_toleranceSpinBox, 0, 1);
    grid->addItem(new QSpacerItem(37, 17, QSizePolicy::Fixed), 0, 2);
    grid->addWidget(label("label_2", tr("Transparency threshold"), this), 0, 3);
    grid->addWidget(m_alphaThresholdSpinBox, 0, 4);
    grid->addItem(spacer(172, 18, QSizePolicy::Expanding), 0, 5);
    grid->addWidget(label("label_4", tr("Trace mode"), this), 1, 0);
    grid->addWidget(m_traceModeComboBox, 1, 1);
    grid->addWidget(m_animationPhaseLabel, 2, 0);
    grid->addWidget(m_animationPhaseSlider, 2, 1);
    grid->addWidget(m_animationTraceModeLabel, 2, 3);
    grid->addWidget(m_animationTraceMode, 2, 4);
    grid->addWidget(label("label_3", tr("Vertexes"), this), 3, 0);
    grid->addWidget(m_vertexLineEdit, 3, 1);
    grid->addItem(spacer(37, 17, QSizePolicy::Expanding), 3, 2);
    m_resultProblemLabel = label("resultProblemLabel", QString(), this);
    grid->addWidget(m_resultProblemLabel, 3, 3, 1, 3);
    verticalLayout2->addLayout(grid);

    m_buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel,
                                       Qt::Horizontal, this);
    m_buttonBox->setObjectName(QStringLiteral("buttonBox"));
    m_buttonBox->setFocusPolicy(Qt::StrongFocus);
    connect(m_buttonBox, &QDialogButtonBox::accepted, this, &TracerDialog::accept);
    connect(m_buttonBox, &QDialogButtonBox::rejected, this, &TracerDialog::reject);
    verticalLayout2->addWidget(m_buttonBox);
    verticalLayout3->addLayout(verticalLayout2);

    // Each call goes on from the widget the one before has placed, so the calls must stay in this
    // sequence.
    setTabOrder(m_toleranceSpinBox, m_alphaThresholdSpinBox);
    setTabOrder(m_alphaThresholdSpinBox, m_traceModeComboBox);
    setTabOrder(m_traceModeComboBox, m_animationPhaseSlider);
    setTabOrder(m_animationPhaseSlider, m_animationTraceMode);
    setTabOrder(m_animationTraceMode, m_vertexLineEdit);
    setTabOrder(m_vertexLineEdit, m_buttonBox);
    setTabOrder(m_buttonBox, m_graphicsView);

    QMetaObject::connectSlotsByName(this);
}

void TracerDialog::setUpScene()
{
    m_scene = std::make_unique<EditorScene>();
    m_graphicsView->setScene(m_scene.get());
    m_graphicsView->setYAxisFlipped(true);
    m_graphicsView->bindZoomWidget(m_zoomWidget);
    m_graphicsView->setInteractionMode(EditorGraphicsView::EditMode);
    m_graphicsView->setBackgroundBrush(previewBackground);
    m_scene->setBackgroundBrush(previewBackground);

    m_pixmapItem = new PixmapItem(m_pixmap,
                                  [this](const std::optional<QPoint> &pixel) { traceFrom(pixel); });
    m_scene->addItem(m_pixmapItem);
    // The scale mirrors the item about its top edge, and the position lifts it by its height so
    // that it stands on y = 0. In a picture 64 high the top edge lies at y = 64 and the bottom
    // edge at 0. The view's flipped y axis shows it upright again.
    m_pixmapItem->setPos(0, m_pixmap.height());
    m_pixmapItem->setTransform(QTransform::fromScale(1, -1));

    m_outlineItem = new QGraphicsPolygonItem;
    // The outline lies over the picture and must leave clicks to m_pixmapItem, which starts a
    // trace from them.
    m_outlineItem->setAcceptedMouseButtons(Qt::NoButton);
    m_outlineItem->setPen(QPen(Qt::black, 1));
    m_outlineItem->setBrush(QColor(255, 0, 0, 128));
    m_scene->addItem(m_outlineItem);
}

void TracerDialog::fillComboBoxes()
{
    // retrace() reads the mode from the item data, but the settings store the index. Reordering
    // the entries would therefore change what a saved choice means.
    m_traceModeComboBox->addItem(QStringLiteral("Natural"), Tracer::Natural);
    m_traceModeComboBox->addItem(QStringLiteral("Straight"), Tracer::Straight);
    m_animationTraceMode->addItem(QStringLiteral("Single frame"), FrameCombiner::SingleFrame);
    m_animationTraceMode->addItem(QStringLiteral("All frames - intersection"),
                                  FrameCombiner::Intersection);
    m_animationTraceMode->addItem(QStringLiteral("All frames - union"), FrameCombiner::Union);
}

// With nothing stored, both boxes take index 1, Straight and intersection, with tolerance 1 and
// threshold 0.
void TracerDialog::restoreSettings()
{
    GlobalSettings settings;
    settings.beginGroup(settingsGroup);
    m_traceModeComboBox->setCurrentIndex(settings.value(traceModeIndexKey, 1).toInt());
    m_toleranceSpinBox->setValue(settings.value(toleranceKey, 1.0).toFloat());
    // Read as a float and cut to an int, so a stored 12.7 becomes 12; the spin box then limits it
    // to 0 to 255.
    m_alphaThresholdSpinBox->setValue(int(settings.value(alphaThresholdKey, 0).toFloat()));
    m_animationTraceMode->setCurrentIndex(settings.value(animationTraceModeKey, 1).toInt());
    m_graphicsView->zoomTo(storedZoom(settings.value(zoomKey, 1.0), m_zoomWidget->zoomSteps()),
                           ZoomWidget::ZoomAtCenter);
    restoreGeometry(settings.value(windowGeometryKey).toByteArray());
    settings.endGroup();
}

void TracerDialog::storeSettings()
{
    GlobalSettings settings;
    settings.beginGroup(settingsGroup);
    settings.setValue(traceModeIndexKey, m_traceModeComboBox->currentIndex());
    settings.setValue(toleranceKey, float(m_toleranceSpinBox->value()));
    settings.setValue(alphaThresholdKey, m_alphaThresholdSpinBox->value());
    settings.setValue(windowPosKey, pos());
    settings.setValue(windowSizeKey, size());
    settings.setValue(zoomKey, m_zoomWidget->zoom());
    settings.setValue(animationTraceModeKey, m_animationTraceMode->currentIndex());
    settings.setValue(windowGeometryKey, saveGeometry());
    settings.endGroup();
}

void TracerDialog::setUpAnimationControls()
{
    const int frames = m_body->imageCount();
    if (frames > 1) {
        m_animationPhaseSlider->setRange(0, frames - 1);
    } else {
        // Hiding changes no value: a body of one frame may still be in a combining mode, which
        // combinedFrames() provides for.
        m_animationPhaseSlider->hide();
        m_animationPhaseLabel->hide();
        m_animationTraceMode->hide();
        m_animationTraceModeLabel->hide();
    }
    // The range comes first because setValue() clamps to it; an image not in the list gives -1,
    // which becomes 0. The slider is not being dragged, so no sliderMoved() follows and the frame
    // is not requested again.
    m_animationPhaseSlider->setValue(m_body->imageFileNames().indexOf(m_body->currentImageName()));
}

// Checks the result itself, although showResult() disables OK, because a public slot can be called
// without the button.
void TracerDialog::accept()
{
    if (resultProblem().isEmpty())
        QDialog::accept();
}

// The count is tested first, so an outline that is empty because its picture has not arrived
// reports too few points. Three points may still lie on one line, hence the second test.
QString TracerDialog::resultProblem() const
{
    if (m_result.size() < minimumPolygonPoints)
        return tr("The outline needs at least %1 points").arg(minimumPolygonPoints);
    if (!m_result.hasArea())
        return tr("The outline encloses no area");
    return QString();
}

void TracerDialog::on_alphaThresholdSpinBox_valueChanged(int)
{
    retrace();
}

void TracerDialog::on_toleranceSpinBox_valueChanged(double)
{
    retrace();
}

void TracerDialog::on_traceModeComboBox_currentIndexChanged(int)
{
    retrace();
}

void TracerDialog::on_animationPhaseSlider_sliderMoved(int position)
{
    showFrame(m_body->imageFileName(position));
    retrace();
}

// The position follows the height of each frame. Going from a picture 64 high to one 48 high, an
// item left at y = 64 would hover 16 above the bottom of the scene.
void TracerDialog::showFrame(const QString &path)
{
    m_shownPath = path;
    SpritePixmaps *pixmaps = SpritePixmaps::instance();
    m_pixmap = pixmaps ? pixmaps->request(path, this) : QPixmap();
    m_pixmapItem->setPixmap(m_pixmap);
    m_pixmapItem->setPos(0, m_pixmap.height());
}

// arrived() is sent for the files of every asker, so the key picks out those this dialog waits
// for. One arrival can serve both the picture on display and the combination.
void TracerDialog::pictureArrived(const QString &fileKey)
{
    SpritePixmaps *pixmaps = SpritePixmaps::instance();
    bool wanted = false;
    if (m_pixmap.isNull() && GImageCache::fileKey(m_shownPath) == fileKey) {
        m_pixmap = pixmaps->pixmap(m_shownPath);
        m_pixmapItem->setPixmap(m_pixmap);
        m_pixmapItem->setPos(0, m_pixmap.height());
        wanted = true;
    }
    const bool combining
        = m_animationTraceMode->currentData().toInt() != FrameCombiner::SingleFrame;
    if (combining && m_combinePending) {
        for (const QString &path : m_body->imageFileNames()) {
            if (!m_frames.contains(path) && GImageCache::fileKey(path) == fileKey) {
                // A file that does not read is entered as a null image, which marks it as settled.
                // Without the entry framesArrived() would ask for it on every trace and the
                // combination would never be built.
                m_frames.insert(path, pixmaps->pixmap(path).toImage());
                wanted = true;
            }
        }
    }
    if (wanted && !m_building)
        retrace();
}

// Goes on past a missing frame, so that one pass asks for them all; asking again only joins a job
// already running. Without a SpritePixmaps no arrival can follow, so the frames are entered as
// null images and count as arrived.
bool TracerDialog::framesArrived()
{
    SpritePixmaps *pixmaps = SpritePixmaps::instance();
    bool arrived = true;
    for (const QString &path : m_body->imageFileNames()) {
        if (m_frames.contains(path))
            continue;
        const QPixmap frame = pixmaps ? pixmaps->request(path, this) : QPixmap();
        if (frame.isNull() && pixmaps)
            arrived = false;
        else
            m_frames.insert(path, frame.toImage());
    }
    return arrived;
}

void TracerDialog::on_animationTraceMode_currentIndexChanged(int)
{
    // A combination belongs to its mode, and single-frame mode overwrites m_traceImage, so every
    // change of mode calls for a new one.
    m_combinePending = true;
    retrace();
}

void TracerDialog::traceFrom(const std::optional<QPoint> &pixel)
{
    // Read before the start moves, because whether a click hits anything shows only by tracing
    // from it. An empty result puts this start back.
    const std::optional<QPoint> previous = m_tracer.startPoint();
    if (pixel)
        m_tracer.setStartPoint(*pixel);
    else
        m_tracer.clearStartPoint();
    retrace();
    if (!pixel || !m_result.isEmpty())
        return;
    // Where nothing is opaque the click is ignored: the start, and with it
    // the outline, stay what they were.
    if (previous)
        m_tracer.setStartPoint(*previous);
    else
        m_tracer.clearStartPoint();
    retrace();
}

// Expects m_frames to hold every path, as it does once framesArrived() has returned true; value()
// would answer a missing one with a null image.
QImage TracerDialog::combinedFrames(int animationMode, int alphaThreshold) const
{
    // A body of one frame is its own combination but for the alphas below
    // the threshold, which retrace leaves out by the threshold it traces the
    // combination with.
    const QStringList paths = m_body->imageFileNames();
    if (paths.size() == 1) {
        const QImage only = m_frames.value(paths.first());
        // Only a picture of the body's own size can stand in for the combination, since the
        // combiner is created with that size.
        if (!only.isNull() && only.size() == m_body->imageSize()
            && FrameCombiner::isAcceptableSize(only.size()))
            return only;
    }

    FrameCombiner combiner(m_body->imageSize(), FrameCombiner::Mode(animationMode));
    // With nothing to combine into, the null image makes retrace() end with an empty outline.
    if (combiner.image().isNull())
        return QImage();
    for (const QString &path : paths)
        combiner.addFrame(m_frames.value(path), alphaThreshold);
    return combiner.image();
}

void TracerDialog::retrace()
{
    if (m_building)
        return;
    const double tolerance = m_toleranceSpinBox->value();
    const int alphaThreshold = m_alphaThresholdSpinBox->value();
    const int traceMode = m_traceModeComboBox->currentData().toInt();
    const int animationMode = m_animationTraceMode->currentData().toInt();

    // In single-frame mode the picture keeps its own alphas, so the threshold applies as it is
    // set.
    int traceThreshold = alphaThreshold;
    if (animationMode == FrameCombiner::SingleFrame) {
        m_traceImage = m_pixmap.toImage();
    } else {
        // Combines only when asked to, so a new tolerance or threshold traces the combination
        // already in m_traceImage.
        if (m_combinePending) {
            if (framesArrived()) {
                m_traceImage = combinedFrames(animationMode, alphaThreshold);
                // Later threshold changes do not combine again. Built at 100 and then lowered to
                // 20, the trace uses max(20, 99) = 99, so alphas from 100 up count; raised to 150,
                // it uses 150.
                m_combinedThreshold = alphaThreshold;
                m_combinePending = false;
                m_frames.clear();
            } else {
                // Drops the image of the mode before, whose outline would otherwise pass for the
                // new one's while frames are on their way.
                m_traceImage = QImage();
            }
        }
        // A pixel counts when its alpha is above the threshold; alphas below
        // the one the combination was built with count as 0 in it.
        traceThreshold = qMax(alphaThreshold, m_combinedThreshold - 1);
    }

    if (m_traceImage.isNull()) {
        m_result = GPolygonF();
    } else {
        m_tracer.trace(m_traceImage, traceThreshold, traceMode);
        m_result = m_tracer.polygon(float(tolerance));
    }
    showResult();
    replaceCheckerboard();
    // The scene takes the size of the picture on display, also when the outline comes from a
    // combination.
    m_scene->setSceneRect(0, 0, m_pixmap.width(), m_pixmap.height());
}

void TracerDialog::showResult()
{
    m_outlineItem->setPolygon(m_result);

    // Deleting a marker also takes it out of the scene. The list is cleared at once, or the next
    // trace would delete the same pointers again.
    qDeleteAll(m_vertexMarkers);
    m_vertexMarkers.clear();
    for (const QPointF &point : qAsConst(m_result)) {
        // Centres the marker on its point: (10, 20) gets a rectangle from (7, 17), 6 wide and 6
        // high.
        const QRectF rect(point.x() - vertexMarkerRadius, point.y() - vertexMarkerRadius,
                          2 * vertexMarkerRadius, 2 * vertexMarkerRadius);
        m_vertexMarkers.append(
            m_scene->addEllipse(rect, QPen(Qt::black), QColor(255, 255, 255, 196)));
    }

    m_vertexLineEdit->setText(QString::number(m_result.size()));
    // The label and the button take the same answer, and accept() asks the same method, so the
    // three agree.
    const QString problem = resultProblem();
    m_resultProblemLabel->setText(problem);
    m_buttonBox->button(QDialogButtonBox::Ok)->setEnabled(problem.isEmpty());
}

void TracerDialog::replaceCheckerboard()
{
    // Null on the first call, which delete accepts; later the old item leaves the scene as it is
    // deleted. The new one takes the size of the picture now on display, and the colours are read
    // afresh.
    delete m_checkerboard;
    GlobalSettings settings;
    m_checkerboard = new CheckeredBackgroundRect(m_pixmap.size(), checkerSquareSize);
    m_checkerboard->setColors(
        QColor::fromRgba(settings.value(gridColor1Key, 0xffffffffu).toUInt()),
        QColor::fromRgba(settings.value(gridColor2Key, 0xffc4c4c4u).toUInt()));
    // The picture keeps the default z of 0, so the checkerboard stays behind it although it is
    // added later.
    m_checkerboard->setZValue(checkerboardZ);
    m_scene->addItem(m_checkerboard);
}
