/*
 * Joins two integer boxes into one QSize. A change in a box goes through coordinateChanged to the
 * bound property and the sizeChanged signal; a size from outside enters by setValue, which raises
 * the updating flag to cut that path. Checks run on two levels: checkCoordinate judges each number
 * inside its box, while the callbacks on the whole size feed popupIcon.
 */
#include "gsizewidget.h"

#include "gglobalignorelist.h"
#include "gintcombobox.h"
#include "gpluggablevalidatorcallback.h"
#include "gpopupicon.h"

#include <QHBoxLayout>
#include <QLabel>

namespace {
constexpr int minimumBoxWidth = 65;
constexpr int boxStretch = 100;
// An empty coordinate, once empty values are allowed.
constexpr int emptyCoordinate = -1;
constexpr int smallestPreset = 32;
constexpr int largestPreset = 16384;
} // namespace

GSizeWidget::GSizeWidget(QWidget *parent)
    : QWidget(parent), widthBox(nullptr), heightBox(nullptr), popupIcon(nullptr),
      timesLabel(nullptr)
{
    auto *row = new QHBoxLayout(this);
    row->setSpacing(3);
    row->setContentsMargins(0, 0, 0, 0);

    widthBox = makeCoordinateBox();
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(widthBox);
    timesLabel = new QLabel(QStringLiteral("<span>&times;</span>"), this);
    timesLabel->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    heightBox = makeCoordinateBox();
    popupIcon = new GPopupIcon(this);

    row->addWidget(widthBox, boxStretch);
    row->addStretch(0);
    row->addWidget(timesLabel);
    row->addWidget(heightBox, boxStretch);
    row->addWidget(popupIcon);

    connect(popupIcon, &GPopupIcon::revalidate, this, &GSizeWidget::reValidate);
    // The ignore list is shared, so a change made elsewhere also has to refresh the issues shown
    // here.
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this,
            &GSizeWidget::reValidate);

    for (GIntComboBox *box : {widthBox, heightBox}) {
        box->addItem(QString(), QVariant(emptyCoordinate));
        // Doubling from 32 to 16384 gives ten presets below the empty entry. valueChanged is
        // connected after the filling, so adding items announces nothing.
        for (int preset = smallestPreset; preset <= largestPreset; preset *= 2)
            box->addItem(QString::number(preset), QVariant(preset));
        box->addCallback(
            new GPluggableValidatorCallback<int, GSizeWidget>(this, &GSizeWidget::checkCoordinate));
        connect(box, QOverload<int>::of(&GIntComboBox::valueChanged), this,
                &GSizeWidget::coordinateChanged);
    }
}

GIntComboBox *GSizeWidget::makeCoordinateBox()
{
    auto *box = new GIntComboBox(this);
    box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    box->setMinimumWidth(minimumBoxWidth);
    return box;
}

QSize GSizeWidget::value() const
{
    return QSize(widthBox->value(), heightBox->value());
}

void GSizeWidget::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<QSize>(object, propertyName, this, "setValue(QSize)", storeOnly);
}

void GSizeWidget::setError(const QString &message)
{
    setError(makeValidationError(message));
}

GValidationStateList GSizeWidget::checkCoordinate(QObject *, int value)
{
    // 0 and numbers below -1 fail in either case; -1 passes once empty values are allowed.
    if ((value == emptyCoordinate && allowEmpty) || value > 0)
        return GValidationStateList();
    return makeValidationError(tr("Size must be a positive integer value"));
}

void GSizeWidget::setValue(const QSize &p)
{
    // Going from 64 x 64 to 128 x 256 changes the boxes one after the other; without the flag the
    // half-updated 128 x 64 could be written to the property.
    updating = true;
    if (p.width() != widthBox->value())
        widthBox->setValue(p.width());
    if (p.height() != heightBox->value())
        heightBox->setValue(p.height());
    updating = false;
    validate();
}

void GSizeWidget::coordinateChanged()
{
    if (updating)
        return;
    QSize size(emptyCoordinate, emptyCoordinate);
    // In squared mode the hidden height box cannot block the change: width 256 with 64 left in the
    // height box gives 256 x 256.
    if (widthBox->hasNoIssues() && (heightBox->hasNoIssues() || squared)) {
        const int width = widthBox->value();
        size = QSize(width, squared ? width : heightBox->value());
        writeBoundProperty(QVariant(size));
    }
    Q_EMIT sizeChanged(size);
}

void GSizeWidget::setError(const GValidationStateList &error)
{
    // validate() fills the same icon, so its next run replaces these issues.
    popupIcon->setIssues(error);
}

void GSizeWidget::setWidthError(const GValidationStateList &error)
{
    widthBox->setError(error);
}

void GSizeWidget::setHeightError(const GValidationStateList &error)
{
    heightBox->setError(error);
}

void GSizeWidget::setWidthEnabled(bool enabled)
{
    widthBox->setEnabled(enabled);
}

void GSizeWidget::setHeightEnabled(bool enabled)
{
    heightBox->setEnabled(enabled);
}

void GSizeWidget::setWidthVisible(bool visible)
{
    widthBox->setVisible(visible);
    timesLabel->setVisible(visible);
}

void GSizeWidget::setHeightVisible(bool visible)
{
    heightBox->setVisible(visible);
    timesLabel->setVisible(visible);
}

void GSizeWidget::setAllowEmpty(bool allow)
{
    allowEmpty = allow;
    // validate() comes last, once the flag and both boxes agree, so an empty coordinate is judged
    // by the new rule.
    widthBox->setAllowEmpty(allow, emptyCoordinate);
    heightBox->setAllowEmpty(allow, emptyCoordinate);
    validate();
}

void GSizeWidget::setHeight(int value)
{
    // The updating flag stays down, so a change reported by the box is written and announced,
    // unlike in setValue.
    heightBox->setValue(value);
}

void GSizeWidget::setWidth(int value)
{
    widthBox->setValue(value);
}

void GSizeWidget::validate()
{
    widthBox->reValidate();
    heightBox->reValidate();
    popupIcon->setIssues(runCallbacks(this, value()));
}

void GSizeWidget::setSquared(bool squared)
{
    this->squared = squared;
    timesLabel->setVisible(!squared);
    heightBox->setVisible(!squared);
    // The squared flag is already set here, so if the height box reports this change,
    // coordinateChanged counts the width twice.
    if (squared)
        heightBox->setValue(widthBox->value());
}

void GSizeWidget::reValidate()
{
    validate();
}
