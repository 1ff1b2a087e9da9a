/*
 * Shows the images, size and anchor point of one Element and writes the user's changes back
 * through it. The panel observes the element, and observableChanged fills the widgets from it
 * again. The image list and the anchor fields are filled with m_updating set or signals blocked,
 * so that filling is not taken for input. The four anchor fields show one anchor in two forms and
 * share typeAnchor; m_anchorEdit is the edit whose number goes with each move, and m_typing keeps
 * a refill from replacing text that is being typed.
 */
#include "imagedetails.h"

#include "coordinaterange.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "exporterframe.h"
#include "filetools.h"
#include "gaction.h"
#include "gcombobox.h"
#include "gdoublespinbox.h"
#include "gfiledialog.h"
#include "glineedit.h"
#include "iconhelpers.h"
#include "outsidetext.h"
#include "plainbox.h"
#include "plaintext.h"
#include "projectpathrule.h"
#include "widgetutils.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalBlocker>
#include <QSpacerItem>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace {

QLabel *namedLabel(const char *name, QWidget *parent)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QLatin1String(name));
    return label;
}

GLineEdit *sizeField(const char *name, QWidget *parent)
{
    auto *edit = new GLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setReadOnly(true);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setMaximumWidth(70);
    return edit;
}

// Every anchor the document may hold, in the exporter's frame too, which
// turns y over the image's height; the relative form of a side of one
// pixel is the pixel itself. A field that held less would show, and write
// back, a cut value.
constexpr double anchorLimit = CoordinateRange::maximumMagnitude + Element::maximumImageSide;

GDoubleSpinBox *anchorEdit(const char *name, QWidget *parent, int decimals, double limit,
                           double step)
{
    auto *edit = new GDoubleSpinBox(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setDecimals(decimals);
    edit->setRange(-limit, limit);
    edit->setSingleStep(step);
    return edit;
}

// The body's commands made while it lives are one undo step, so that no
// undo or redo stops between them: at a current image that the list of
// images does not hold, or at a list the user never had.
class UndoMacro
{
public:
    UndoMacro(Element *body, const QString &text) : m_stack(body->model()->undoStack())
    {
        m_stack->beginMacro(text);
    }
    // Runs however the block is left, so an early return still closes the step. The stack refuses
    // undo and redo for as long as a macro stays open.
    ~UndoMacro() { m_stack->endMacro(); }
    Q_DISABLE_COPY(UndoMacro)

private:
    QUndoStack *m_stack;
};

// Whole pixels show none; an anchor between two pixels, as an older project
// holds it, shows every decimal it has: the file keeps the whole number.
int pixelDecimals(double value)
{
    // The shortest form that reads back as the same number, without an exponent. For 12.5 the
    // point is at index 2 of 4 characters, which gives 4 - 2 - 1 = 1 decimal; 12 has no point and
    // gives 0.
    const QString shortest = QString::number(value, 'f', QLocale::FloatingPointShortest);
    const int point = shortest.indexOf(QLatin1Char('.'));
    return point < 0 ? 0 : shortest.size() - point - 1;
}

QLineEdit *textOf(QDoubleSpinBox *edit)
{
    // QAbstractSpinBox keeps its lineEdit() protected, so the field's line edit is looked up as a
    // direct child instead.
    return edit->findChild<QLineEdit *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

ImageDetails::ImageDetails(QWidget *parent) : QWidget(parent)
{
    setupUi();
    retranslateUi();
    // Connects slots named on_object_signal to the child with that object name. The children must
    // therefore exist and be named by now, and renaming one in setupUi without its slots leaves it
    // silently unconnected.
    QMetaObject::connectSlotsByName(this);
    m_loadImageButton->setIcon(svgIcon(QStringLiteral(":brv_icons/small/plus.svg")));
    m_removeImageButton->setIcon(svgIcon(QStringLiteral(":brv_icons/small/minus.svg")));
    fillAnchorPresets();
    // Stays disabled until setElement brings an element.
    setEnabled(false);
    installWheelEater(m_anchorPredefined);
}

ImageDetails::~ImageDetails()
{
    // An element that outlives the panel would otherwise go on notifying a deleted observer.
    if (m_element)
        m_element->removeObserver(this);
}

void ImageDetails::setupUi()
{
    setObjectName(QStringLiteral("ImageDetails"));
    resize(253, 218);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(10);
    verticalLayout->setSizeConstraint(QLayout::SetMinimumSize);

    auto *grid = new QGridLayout();
    grid->setSpacing(6);
    grid->setSizeConstraint(QLayout::SetFixedSize);
    grid->setContentsMargins(0, 0, grid->contentsMargins().right(), 0);

    m_fileNameLabel = namedLabel("fileNameLabel", this);
    grid->addWidget(m_fileNameLabel, 0, 0);
    auto *fileRow = new QHBoxLayout();
    fileRow->setSpacing(6);
    m_imageFileNameComboBox = new GComboBox(this);
    m_imageFileNameComboBox->setObjectName(QStringLiteral("imageFileNameComboBox"));
    m_imageFileNameComboBox->setMinimumWidth(40);
    m_imageFileNameComboBox->setFocusPolicy(Qt::StrongFocus);
    m_imageFileNameComboBox->setSizeAdjustPolicy(QComboBox::AdjustToContentsOnFirstShow);
    fileRow->addWidget(m_imageFileNameComboBox);
    m_loadImageButton = new QToolButton(this);
    m_loadImageButton->setObjectName(QStringLiteral("loadImageButton"));
    // Through an action, as every command starts: a typed anchor ends first.
    auto *loadImage = new GAction(m_loadImageButton);
    loadImage->setObjectName(QStringLiteral("Image.Add"));
    // The button takes its text and icon from the action at this call, so the text from
    // retranslateUi and the icon from the constructor have to be set later.
    m_loadImageButton->setDefaultAction(loadImage);
    fileRow->addWidget(m_loadImageButton);
    m_removeImageButton = new QToolButton(this);
    m_removeImageButton->setObjectName(QStringLiteral("removeImageButton"));
    auto *removeImage = new GAction(m_removeImageButton);
    removeImage->setObjectName(QStringLiteral("Image.Remove"));
    m_removeImageButton->setDefaultAction(removeImage);
    fileRow->addWidget(m_removeImageButton);
    grid->addLayout(fileRow, 0, 1);

    m_sizeLabel = namedLabel("sizeLabel", this);
    grid->addWidget(m_sizeLabel, 1, 0);
    auto *sizeRow = new QHBoxLayout();
    sizeRow->setSpacing(6);
    m_width = sizeField("width", this);
    sizeRow->addWidget(m_width);
    m_sizeSeparatorLabel = namedLabel("sizeSeparatorLabel", this);
    sizeRow->addWidget(m_sizeSeparatorLabel);
    m_height = sizeField("height", this);
    sizeRow->addWidget(m_height);
    sizeRow->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    // Item 3 is the spacer, after the width, the separator and the height. It takes the spare
    // room, so that the two fields stay together at the left.
    sizeRow->setStretch(3, 10);
    grid->addLayout(sizeRow, 1, 1);
    // Why the current image cannot be used; the path and reason are outside
    // text.
    m_imageProblemLabel = new QLabel(this);
    m_imageProblemLabel->setObjectName(QStringLiteral("imageProblemLabel"));
    m_imageProblemLabel->setTextFormat(Qt::PlainText);
    m_imageProblemLabel->setWordWrap(true);
    // A long path must not widen the side bar; the tool tip shows it whole.
    m_imageProblemLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    m_imageProblemLabel->setVisible(false);
    verticalLayout->addLayout(grid);
    verticalLayout->addWidget(m_imageProblemLabel);

    m_anchorPointSeparator = new QFrame(this);
    m_anchorPointSeparator->setObjectName(QStringLiteral("anchorPointSeparator"));
    m_anchorPointSeparator->setFrameShape(QFrame::HLine);
    m_anchorPointSeparator->setFrameShadow(QFrame::Sunken);
    m_anchorPointSeparator->setLineWidth(1);
    verticalLayout->addWidget(m_anchorPointSeparator);

    m_anchorPointLabel = namedLabel("anchorPointLabel", this);
    verticalLayout->addWidget(m_anchorPointLabel);

    m_anchorPointsGroup = new QWidget(this);
    m_anchorPointsGroup->setObjectName(QStringLiteral("anchorPointsGroup"));
    auto *anchorGrid = new QGridLayout(m_anchorPointsGroup);
    anchorGrid->setSpacing(6);
    anchorGrid->setContentsMargins(0, 0, 0, 0);
    m_pixelAnchorLabel = namedLabel("pixelAnchorLabel", m_anchorPointsGroup);
    m_pixelAnchorSeparatorLabel = namedLabel("pixelAnchorSeparatorLabel", m_anchorPointsGroup);
    m_relativeAnchorLabel = namedLabel("relativeAnchorLabel", m_anchorPointsGroup);
    m_relativeAnchorSeparatorLabel
        = namedLabel("relativeAnchorSeparatorLabel", m_anchorPointsGroup);
    m_presetLabel = namedLabel("presetLabel", m_anchorPointsGroup);
    // The pixel fields only start with 0 decimals: updateAnchorPoint sets the number anew for each
    // value it shows.
    m_anchorAbsX = anchorEdit("anchorAbsX", m_anchorPointsGroup, 0, anchorLimit, 1);
    m_anchorAbsY = anchorEdit("anchorAbsY", m_anchorPointsGroup, 0, anchorLimit, 1);
    m_anchorRelX = anchorEdit("anchorRelX", m_anchorPointsGroup, 3, anchorLimit, 0.1);
    m_anchorRelY = anchorEdit("anchorRelY", m_anchorPointsGroup, 3, anchorLimit, 0.1);
    for (GDoubleSpinBox *edit : {m_anchorAbsX, m_anchorAbsY})
        edit->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    m_anchorPredefined = new QComboBox(m_anchorPointsGroup);
    m_anchorPredefined->setObjectName(QStringLiteral("anchorPredefined"));
    m_anchorPredefined->setFocusPolicy(Qt::StrongFocus);
    anchorGrid->addWidget(m_pixelAnchorLabel, 0, 0);
    anchorGrid->addWidget(m_anchorAbsX, 0, 1);
    anchorGrid->addWidget(m_pixelAnchorSeparatorLabel, 0, 2);
    anchorGrid->addWidget(m_anchorAbsY, 0, 3);
    anchorGrid->addWidget(m_relativeAnchorLabel, 1, 0);
    anchorGrid->addWidget(m_anchorRelX, 1, 1);
    anchorGrid->addWidget(m_relativeAnchorSeparatorLabel, 1, 2);
    anchorGrid->addWidget(m_anchorRelY, 1, 3);
    anchorGrid->addWidget(m_presetLabel, 2, 0);
    anchorGrid->addWidget(m_anchorPredefined, 2, 1, 1, 3);
    verticalLayout->addWidget(m_anchorPointsGroup);

    QWidget::setTabOrder(m_imageFileNameComboBox, m_loadImageButton);
    QWidget::setTabOrder(m_loadImageButton, m_removeImageButton);
    QWidget::setTabOrder(m_removeImageButton, m_anchorAbsX);
    QWidget::setTabOrder(m_anchorAbsX, m_anchorAbsY);
    QWidget::setTabOrder(m_anchorAbsY, m_anchorRelX);
    QWidget::setTabOrder(m_anchorRelX, m_anchorRelY);
    QWidget::setTabOrder(m_anchorRelY, m_anchorPredefined);
}

void ImageDetails::retranslateUi()
{
    setWindowTitle(tr("Form"));
    m_fileNameLabel->setText(tr("Filename"));
    m_loadImageButton->setText(tr("+"));
    m_removeImageButton->setText(tr("-"));
    m_sizeLabel->setText(tr("Size"));
    m_sizeSeparatorLabel->setText(tr("/"));
    m_anchorPointLabel->setText(tr("Anchor point:"));
    m_pixelAnchorLabel->setText(tr("Pixel"));
    m_pixelAnchorSeparatorLabel->setText(tr("/"));
    m_relativeAnchorLabel->setText(tr("Relative"));
    m_relativeAnchorSeparatorLabel->setText(tr("/"));
    m_presetLabel->setText(tr("Predefined"));
}

void ImageDetails::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslateUi();
}

void ImageDetails::fillAnchorPresets()
{
    m_anchorPredefined->clear();
    // Relative points with x running to the right and y running up, so the top row has y = 1 and
    // the bottom row y = 0. Each point is stored as its item's data, where the matching and the
    // activated handler read it.
    const struct
    {
        const char *text;
        QPointF point;
    } presets[] = {
        {"Top left", {0, 1}},      {"Top center", {0.5, 1}},    {"Top right", {1, 1}},
        {"Center left", {0, 0.5}}, {"Center", {0.5, 0.5}},      {"Center right", {1, 0.5}},
        {"Bottom left", {0, 0}},   {"Bottom center", {0.5, 0}}, {"Bottom right", {1, 0}},
    };
    for (const auto &preset : presets)
        m_anchorPredefined->addItem(QLatin1String(preset.text), preset.point);
    // Has to stay the last item: the other methods take index count() - 1 as the entry without a
    // point.
    m_anchorPredefined->addItem(QStringLiteral("Custom"));
}

// Moves the panel to another element, or to none on null, which disables it and leaves the last
// values on display. The observer leaves the old element before the pointer changes, so that the
// panel follows one element at a time.
void ImageDetails::setElement(Element *element)
{
    setEnabled(element != nullptr);
    if (element == m_element) {
        // Shown again after a change, an undo or a redo of the body.
        if (element)
            showElementValues();
        return;
    }
    // An edit still open belongs to the body it was made on.
    m_anchorEdit.finish();
    if (m_element)
        m_element->removeObserver(this);
    m_element = element;
    if (!element)
        return;

    element->addObserver(this);
    showElementValues();
}

void ImageDetails::showElementValues()
{
    showImageList();
    updateAnchorPoint();
    showImageSize();
}

void ImageDetails::showImageList()
{
    const QStringList paths = m_element->imageFileNames();
    // Is -1 when the current image is not in the list; the box then shows no selection, and the
    // comparison below still works, as an empty selection is -1 too.
    const int current = paths.indexOf(m_element->currentImageName());
    QStringList shown;
    for (int i = 0; i < m_imageFileNameComboBox->count(); ++i)
        shown.append(m_imageFileNameComboBox->itemData(i).toString());
    // Compares the stored paths, not the shown names, and leaves the box alone when nothing
    // differs, so that a mere anchor move does not rebuild the list.
    if (shown == paths && m_imageFileNameComboBox->currentIndex() == current)
        return;

    // Clearing, adding the first item and setting the index can each emit currentIndexChanged.
    // Without the flag the handler would write those passing choices to the element as its current
    // image.
    m_updating = true;
    m_imageFileNameComboBox->clear();
    // The names are only for display. The full path goes into the item data, which is what
    // currentImagePath and the handlers use.
    const QStringList names = FileTools::uniqueDisplayNames(paths);
    for (int i = 0; i < paths.size(); ++i)
        m_imageFileNameComboBox->addItem(OutsideText::shown(names.at(i), OutsideText::name),
                                         paths.at(i));
    m_imageFileNameComboBox->setCurrentIndex(current);
    m_updating = false;
}

void ImageDetails::showImageSize()
{
    const QSize size = m_element->imageSize();
    m_width->setText(QString::number(size.width()));
    m_height->setText(QString::number(size.height()));
    const QString problem = m_element->imageProblem();
    m_imageProblemLabel->setText(OutsideText::shown(problem, OutsideText::message));
    m_imageProblemLabel->setToolTip(plainToolTip(problem));
    m_imageProblemLabel->setVisible(!problem.isEmpty());
}

// typeAnchor holds an Applying while it moves the anchor, which is how a notice of that move is
// told from other changes and the typed edit is left open.
void ImageDetails::observableChanged(Observable *)
{
    if (!m_element)
        return;
    // A change made elsewhere, or by a step, ends the edit that the anchor
    // came from.
    if (!m_typing.isApplying())
        m_anchorEdit.finish();
    showElementValues();
}

void ImageDetails::updateAnchorPoint()
{
    if (!m_element)
        return;
    // Records the field's new text together with the anchor it stands for. The anchor is kept in
    // the element's own frame, not in the exporter's frame that the field shows, because
    // typeAnchor compares it with the element's anchor and may move back to it.
    const auto show = [this](GDoubleSpinBox *edit, double value, bool pixel) {
        if (m_typing.keepsText(edit, m_anchorEdit.isOpen()))
            return;
        // Otherwise the value set here would come back through valueChanged into typeAnchor as if
        // the user had entered it.
        const QSignalBlocker blocker(edit);
        // Decimals come before the value, as the spin box rounds what it is given to the decimals
        // it has: with 0 decimals, 12.5 would be shown as a whole number.
        if (pixel)
            edit->setDecimals(pixelDecimals(value));
        setDoubleSpinBoxValue(edit, value);
        ShownAnchor &shown = shownAnchor(edit);
        shown.text.shown(textOf(edit));
        shown.anchor = m_element->anchorPointAbs();
    };
    show(m_anchorAbsX, m_element->exporterAnchorPointAbs().x(), true);
    show(m_anchorAbsY, m_element->exporterAnchorPointAbs().y(), true);
    show(m_anchorRelX, m_element->exporterAnchorPointRel().x(), false);
    show(m_anchorRelY, m_element->exporterAnchorPointRel().y(), false);
    selectMatchingPreset(m_element->anchorPointRel());
}

// A preset matches where it puts the anchor: on an odd side its point lies
// between two pixels and the anchor on the one it landed on.
void ImageDetails::selectMatchingPreset(const QPointF &relative)
{
    const ExporterFrame frame = m_element->exporterFrame();
    const QPointF anchor = m_element->anchorPointAbs();
    const int custom = m_anchorPredefined->count() - 1;
    for (int index = 0; index < custom; ++index) {
        const QPointF preset = m_anchorPredefined->itemData(index).toPointF();
        // On a side of 5 pixels 0.5 means 2.5, so an anchor that landed on a whole pixel no longer
        // has the relative value 0.5; comparing the landed points still finds the preset. Where
        // several presets land on the same anchor, as they can on a very small image, the first in
        // the list wins.
        if (preset == relative
            || m_element->landedAnchorPoint(frame.toAbsolute(preset)) == anchor) {
            m_anchorPredefined->setCurrentIndex(index);
            return;
        }
    }
    m_anchorPredefined->setCurrentIndex(custom);
}

void ImageDetails::exporterChanged(Exporter *exporter)
{
    const bool visible = exporter && exporter->anchorPointEnabled();
    m_anchorPointSeparator->setVisible(visible);
    m_anchorPointLabel->setVisible(visible);
    m_anchorPointsGroup->setVisible(visible);
    // The fields show the anchor in the exporter's frame, so another exporter can change their
    // numbers although the anchor has not moved.
    updateAnchorPoint();
    Q_EMIT layoutChanged();
}

// Turns a field's new value into an anchor move; axis 0 is x and 1 is y. The value is in the
// exporter's frame, and a relative one is first multiplied by the side: 0.25 on a width of 200
// becomes 50. It replaces one coordinate of the current anchor in that frame, the point is
// converted back, and landedMove settles where it ends up. The target is then either where the
// anchor already is, which writes nothing, or goes to moveAnchorPointAbs.
void ImageDetails::typeAnchor(QDoubleSpinBox *edit, int axis, double value, bool relative)
{
    if (!m_element)
        return;
    const ShownAnchor &shown = shownAnchor(edit);
    const QPointF anchor = m_element->anchorPointAbs();
    QPointF target = anchor;
    // The text is compared, not the number, because a field may show a rounded value. With 3
    // decimals a third reads 0.333, and 0.333 of 300 pixels is 99.9, not 100, so writing back the
    // number of an untouched field would move the anchor.
    if (shown.text.isUnchanged(textOf(edit))) {
        // Return announces the shown text as a value though nothing was
        // typed; typing taken back returns to the anchor the field showed,
        // on both axes, as it was held.
        if (!m_anchorEdit.isOpen())
            return;
        target = shown.anchor;
    } else {
        const ExporterFrame frame = m_element->exporterFrame();
        if (relative) {
            const QSize size = m_element->imageSize();
            const int side = axis == 0 ? size.width() : size.height();
            // A relative position on a side without length names no pixel.
            if (side <= 0)
                return;
            value *= side;
        }
        QPointF point = frame.toExporter(anchor);
        if (axis == 0)
            point.setX(value);
        else
            point.setY(value);
        // Only the typed axis moves: the other keeps exactly what it holds,
        // not mirrored there and back. It lands as seen from where the
        // field's edit began.
        const QPointF moved = frame.fromExporter(point);
        target = axis == 0 ? QPointF(moved.x(), anchor.y()) : QPointF(anchor.x(), moved.y());
        target = frame.landedMove(shown.anchor, target);
        // A number the document may not hold takes the edit back to where
        // it began, as typing taken back does.
        if (!CoordinateRange::holds(target)) {
            if (!m_anchorEdit.isOpen())
                return;
            target = shown.anchor;
        }
    }
    // A step of the arrows is no typing: the field shows where it landed.
    const bool typed = FieldTyping::isTyped(textOf(edit));
    // A value that lands where the anchor is makes no step.
    if (target == anchor) {
        // After a step of the arrows the field holds the stepped number though the anchor stayed,
        // so it is filled again. Typed text is left alone until editing finishes, as the user may
        // be halfway through a number.
        if (!typed)
            finishAnchorEdit();
        return;
    }
    // Has to live until the move returns, as it marks what is refilled meanwhile as the result of
    // this field's own edit. It names the field whose text is to be kept; after a step of the
    // arrows it names none, so that this field is refilled as well.
    const FieldTyping::Applying applying(m_typing, typed ? edit : nullptr);
    m_element->moveAnchorPointAbs(anchor, target, m_anchorEdit.number());
}

// Connected by its name to the field called anchorAbsX, as the handlers below are to theirs. The
// last argument tells typeAnchor whether the value is a fraction of the side or a pixel.
void ImageDetails::on_anchorAbsX_valueChanged(double value)
{
    typeAnchor(m_anchorAbsX, 0, value, false);
}

void ImageDetails::on_anchorAbsY_valueChanged(double value)
{
    typeAnchor(m_anchorAbsY, 1, value, false);
}

void ImageDetails::on_anchorRelX_valueChanged(double value)
{
    typeAnchor(m_anchorRelX, 0, value, true);
}

void ImageDetails::on_anchorRelY_valueChanged(double value)
{
    typeAnchor(m_anchorRelY, 1, value, true);
}

// The edit is finished first because updateAnchorPoint asks keepsText with the edit's open state.
// In the other order a typed field could keep its text instead of showing the anchor that is held.
void ImageDetails::finishAnchorEdit()
{
    m_anchorEdit.finish();
    updateAnchorPoint();
}

void ImageDetails::on_anchorAbsX_editingFinished()
{
    finishAnchorEdit();
}

void ImageDetails::on_anchorAbsY_editingFinished()
{
    finishAnchorEdit();
}

void ImageDetails::on_anchorRelX_editingFinished()
{
    finishAnchorEdit();
}

void ImageDetails::on_anchorRelY_editingFinished()
{
    finishAnchorEdit();
}

// The activated signal comes from a choice by the user, not from setCurrentIndex, so
// selectMatchingPreset can set the index without moving the anchor. An open edit is finished
// before the preset is applied, so that the typed moves end there.
void ImageDetails::on_anchorPredefined_activated(int index)
{
    if (!m_element)
        return;
    m_anchorEdit.finish();
    // With nine presets and the last entry count() is 10, so indexes 0 to 8 carry a point and 9
    // does not.
    if (index >= 0 && index < m_anchorPredefined->count() - 1) {
        m_element->moveAnchorPointRel(m_element->anchorPointRel(),
                                      m_anchorPredefined->itemData(index).toPointF());
        return;
    }
    // "Custom" keeps the anchor where it is, which the Pixel fields show
    // with every decimal it holds: nothing to write. The choice shows the
    // preset the anchor matches, if any.
    selectMatchingPreset(m_element->anchorPointRel());
}

// Finds a field's record by its place in the list, so the order here may be any, as long as both
// the filling and the typing go through this method. A pointer that is not in the list gives 4,
// which the remainder turns into 0, the record of anchorAbsX.
ImageDetails::ShownAnchor &ImageDetails::shownAnchor(const QDoubleSpinBox *edit)
{
    const QDoubleSpinBox *const edits[] = {m_anchorAbsX, m_anchorAbsY, m_anchorRelX, m_anchorRelY};
    const auto found = std::find(std::begin(edits), std::end(edits), edit);
    return m_shownAnchors[std::size_t(std::distance(std::begin(edits), found)) % 4];
}

QString ImageDetails::currentImagePath() const
{
    return m_imageFileNameComboBox->currentData().toString();
}

void ImageDetails::on_imageFileNameComboBox_currentIndexChanged(int index)
{
    const QString path = m_imageFileNameComboBox->itemData(index).toString();
    m_imageFileNameComboBox->setToolTip(plainToolTip(path));
    // The tool tip above follows a refill of the list too; only a choice by the user goes on to
    // the element. A path for which heldImageFile gives nothing leaves the current image as it is.
    if (m_updating || !m_element)
        return;
    if (const std::optional<ProjectPath> held = m_element->heldImageFile(path))
        m_element->setCurrentImageName(*held);
}

void ImageDetails::on_loadImageButton_clicked()
{
    if (!m_element)
        return;
    QStringList paths = GFileDialog::getOpenFileNames(this, tr("Open File"), currentImagePath(),
                                                      tr("Images (*.png *.xpm *.jpg)"), nullptr,
                                                      QFileDialog::Options());
    // Has to run before the paths are used: those that remain are turned into ProjectPath values
    // below, and the result is dereferenced without a further test.
    const QStringList refused = ProjectPathRule::takeRefused(paths);
    if (!refused.isEmpty())
        showPlainBox(window(), QMessageBox::Warning, tr("Images not added"),
                     refused.join(QLatin1Char('\n')));
    const QStringList listed = m_element->imageFileNames();
    // Decides whether there is anything to undo. Choosing just the image that is already current
    // and listed gives no step, while choosing another listed image does, as it becomes the
    // current one. A cancelled dialog gives an empty list, which the first test stops before
    // first() is called.
    const bool changes
        = !paths.isEmpty()
          && (paths.first() != m_element->currentImageName()
              || std::any_of(paths.begin(), paths.end(),
                             [&listed](const QString &path) { return !listed.contains(path); }));
    if (changes) {
        // Covers the added files and the change of the current image, so one undo takes back both.
        const UndoMacro step(m_element, tr("add image"));
        QList<ProjectPath> added;
        for (const QString &path : qAsConst(paths))
            added.append(*ProjectPath::made(path).path);
        for (const ProjectPath &path : qAsConst(added))
            m_element->addImageFileName(path);
        // The first chosen file becomes current. It exists, since changes is true only for a list
        // that is not empty and each path adds one entry.
        m_element->setCurrentImageName(added.first());
    }
    showElementValues();
}

void ImageDetails::on_removeImageButton_clicked()
{
    if (!m_element)
        return;
    const QString path = currentImagePath();
    // Tested before the macro begins, because a macro without commands would still stay on the
    // stack as a step that undoes nothing. With no image selected the path is empty.
    if (m_element->imageFileNames().contains(path)) {
        const UndoMacro step(m_element, tr("remove image"));
        m_element->removeImageFileName(path);
    }
    showElementValues();
}
