/*
 * Joins a slider and a line edit into one input and passes what the user does to the subclass's
 * virtual hooks. Slider moves arrive through sliderValueChanged, which compares them with
 * lastSliderPosition to drop the moves made by setSliderPosition and setSliderPositions. Typing
 * goes to textEdited, the stepping keys go to the step and page hooks, and losing focus calls
 * updateText.
 */
#include "gnumberedit.h"

#include "gintsliderscale.h"
#include "widgetutils.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QShortcut>
#include <QSlider>
#include <QValidator>

namespace {
constexpr int lineEditWidth = 50;
constexpr int sliderMinimumWidth = 120;
constexpr int spacing = 3;
} // namespace

GNumberEdit::GNumberEdit(QWidget *parent)
    : QWidget(parent), m_lineEdit(new QLineEdit(this)), m_slider(new QSlider(Qt::Horizontal, this))
{
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    layout->addWidget(m_slider);
    layout->addWidget(m_lineEdit);

    setFocusProxy(m_slider);
    m_lineEdit->setFixedWidth(lineEditWidth);
    m_slider->setMinimumWidth(sliderMinimumWidth);
    m_lineEdit->installEventFilter(this);
    // Runs before valueChanged is connected, so no slider move can reach the pure virtual
    // sliderMoved during construction.
    setSliderPositions(GIntSliderScale().positions());
    installWheelEater(m_slider);

    // textEdited fires for typing but not for setText(), so text written by code does not come
    // back as input. Slots run in connection order: the subclass handles the text first, then the
    // style is judged.
    connect(m_lineEdit, &QLineEdit::textEdited, this, &GNumberEdit::textEdited);
    connect(m_lineEdit, &QLineEdit::textEdited, this, &GNumberEdit::updateStyle);
    connect(m_slider, &QSlider::valueChanged, this, &GNumberEdit::sliderValueChanged);
    // Naming the edit "radius" names its field "radiusLineEdit"; until then the field keeps the
    // fixed name given below.
    connect(this, &QObject::objectNameChanged, this, [this](const QString &name) {
        m_lineEdit->setObjectName(name + QStringLiteral("LineEdit"));
    });

    m_slider->setObjectName(QStringLiteral("GNumberEdit.slider"));
    m_lineEdit->setObjectName(QStringLiteral("GNumberEdit.lineedit"));

    // Moving focus to the slider takes it from the field, and the resulting FocusOut restores the
    // text. Key_Enter is the keypad's key, separate from Key_Return.
    addKeyHandler(QKeySequence(Qt::Key_Escape), &GNumberEdit::focusSlider);
    addKeyHandler(QKeySequence(Qt::Key_Return), &GNumberEdit::focusSlider);
    addKeyHandler(QKeySequence(Qt::Key_Enter), &GNumberEdit::focusSlider);
    addKeyHandler(QKeySequence(Qt::Key_Up), &GNumberEdit::stepUp);
    addKeyHandler(QKeySequence(Qt::Key_Down), &GNumberEdit::stepDown);
    addKeyHandler(QKeySequence(Qt::Key_PageUp), &GNumberEdit::pageUp);
    addKeyHandler(QKeySequence(Qt::Key_PageDown), &GNumberEdit::pageDown);

    updateStyle();
}

GNumberEdit::~GNumberEdit()
{
    // QLineEdit does not own its validator. The field is still alive here, since QWidget deletes
    // its children after this body.
    delete m_lineEdit->validator();
}

void GNumberEdit::addKeyHandler(const QKeySequence &key, void (GNumberEdit::*handler)())
{
    // Children of the line edit: they act only while the field has focus.
    auto *shortcut = new QShortcut(key, m_lineEdit);
    shortcut->setContext(Qt::WidgetShortcut);
    connect(shortcut, &QShortcut::activated, this, handler);
    // When another shortcut claims the same key, Qt emits this signal in place of activated.
    connect(shortcut, &QShortcut::activatedAmbiguously, this, handler);
}

void GNumberEdit::updateStyle()
{
    if (!m_lineEdit->hasFocus())
        m_lineEdit->setStyleSheet(
            QStringLiteral("border:none; margin:1px; background:rgba(0,0,0,0)"));
    else if (m_lineEdit->hasAcceptableInput())
        m_lineEdit->setStyleSheet(
            QStringLiteral("border:1px solid palette(shadow); background:palette(base)"));
    else
        m_lineEdit->setStyleSheet(
            QStringLiteral("border:1px solid palette(shadow); background:#e0a0a0"));
}

void GNumberEdit::setSliderPositions(int count)
{
    // A narrower range moves the slider; that move is the edit's own.
    lastSliderPosition = qBound(0, m_slider->value(), count - 1);
    // With the slider at 80, a count of 51 stores 50 and the new range pulls the slider to 50, so
    // the valueChanged(50) matches and is dropped.
    m_slider->setRange(0, count - 1);
    m_slider->setSingleStep(count / 100);
    m_slider->setPageStep(count / 10);
}

void GNumberEdit::setSliderPosition(int position)
{
    // Stored before setValue(), which emits inside the call, and clamped as the slider clamps: 120
    // with a maximum of 100 stores 100.
    lastSliderPosition = qBound(m_slider->minimum(), position, m_slider->maximum());
    m_slider->setValue(position);
}

void GNumberEdit::clear()
{
    m_lineEdit->clear();
}

void GNumberEdit::focusSlider()
{
    m_slider->setFocus(Qt::OtherFocusReason);
}

void GNumberEdit::sliderValueChanged(int position)
{
    // The edit's own moves were stored beforehand and do not come back.
    if (position == lastSliderPosition)
        return;
    lastSliderPosition = position;
    sliderMoved(position);
}

bool GNumberEdit::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit
        && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        updateStyle();
        if (event->type() == QEvent::FocusOut)
            updateText();
    }
    // The events are only observed; returning true would keep them from the line edit.
    return false;
}
