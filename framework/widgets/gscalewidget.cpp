/*
 * Keeps the number solely as text in a line edit, which value() parses anew on each call. Typing,
 * presets and property updates all end in the edit's textChanged signal, so one handler writes to
 * the bound property, emits valueChanged and restyles the field. A flag raised while a property
 * value is being shown tells that handler to skip the write.
 */
#include "gscalewidget.h"

#include "brvicons.h"
#include "gimagebutton.h"
#include "iconhelpers.h"
#include "theme.h"
#include "themestylesheets.h"

#include <QCursor>
#include <QDoubleValidator>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMenu>

#include <cmath>

namespace {
constexpr int spacing = 4;
constexpr int shownDecimals = 6;
constexpr int significantDigits = 6;
} // namespace

GScaleWidget::GScaleWidget(QWidget *parent)
    : QWidget(parent), m_lineEdit(new QLineEdit(this)), locale(QLocale::c())
{
    auto *layout = new QHBoxLayout(this);
    layout->setSpacing(spacing);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetMinimumSize);

    m_lineEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFocusProxy(m_lineEdit);
    layout->addWidget(m_lineEdit);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &GScaleWidget::textChanged);
    m_lineEdit->installEventFilter(this);

    // Created before the first setText below, since that call already runs updateStyle, which
    // reads the validator's limits. It has no parent, so the destructor deletes it.
    validator = new QDoubleValidator(nullptr);
    validator->setNotation(QDoubleValidator::StandardNotation);
    validator->setDecimals(shownDecimals);
    validator->setLocale(locale);
    m_lineEdit->setValidator(validator);

    m_lineEdit->setText(textOf(1.0));

    menuButton = new GImageButton(svgIcon(iconSmallList), this);
    presetMenu = new QMenu(menuButton);
    connect(menuButton, &QAbstractButton::pressed, presetMenu,
            [this]() { presetMenu->popup(QCursor::pos()); });
    layout->addWidget(menuButton);
}

GScaleWidget::~GScaleWidget()
{
    m_lineEdit->setValidator(nullptr);
    delete validator;
}

QString GScaleWidget::textOf(double value) const
{
    return locale.toString(value, 'g', significantDigits);
}

double GScaleWidget::value() const
{
    bool ok = false;
    const double v = locale.toDouble(m_lineEdit->text(), &ok);
    return ok ? v : std::nan("");
}

void GScaleWidget::showValue(double value)
{
    m_lineEdit->setText(textOf(value));
}

void GScaleWidget::setRange(double minimum, double maximum)
{
    validator->setRange(minimum, maximum, shownDecimals);
    updateStyle();
}

void GScaleWidget::addPreset(const QString &text, double value)
{
    connect(presetMenu->addAction(text), &QAction::triggered, this, [this, value]() {
        // A field without a number gives NaN, which differs from any preset, so the preset is
        // applied. showValue runs with the flag down, so the choice is written like typing.
        if (this->value() != value)
            showValue(value);
    });
}

void GScaleWidget::bindToProperty(QObject *object, const char *propertyName, bool storeOnly)
{
    setPropertyTarget<double>(object, propertyName, this, "setValue(double)", storeOnly);
}

void GScaleWidget::setValue(double value)
{
    // Equal numbers leave the text as typed: once 0.12345678 is written, the same value coming
    // back does not shorten it to 0.123457 during editing.
    const double shown = this->value();
    if (std::isnan(shown) || shown != value)
        showPropertyValue(value);
}

void GScaleWidget::showPropertyValue(double value)
{
    showingProperty = true;
    showValue(value);
    showingProperty = false;
}

void GScaleWidget::textChanged()
{
    const double x = value();
    // Typing 0.5 passes through 0 on the way, which is neither written nor emitted. The range is
    // not tested here, it only drives the style.
    if (!std::isnan(x) && x != 0.0) {
        if (!showingProperty)
            writeBoundProperty(QVariant(x));
        Q_EMIT valueChanged(x);
    }
    updateStyle();
}

void GScaleWidget::updateStyle()
{
    const double x = value();
    if (!std::isnan(x) && x >= validator->bottom() && x <= validator->top())
        unsetThemedStyleSheet(m_lineEdit);
    else
        setThemedStyleSheet(m_lineEdit, lineEditErrorStyleSheet);
}

bool GScaleWidget::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_lineEdit && event->type() == QEvent::FocusOut) {
        // If the property holds 0.12345678, the field turns to 0.123457 and valueChanged reports
        // that rounded number.
        if (boundObject())
            showPropertyValue(boundPropertyValue<double>());
        updateStyle();
    }
    return QWidget::eventFilter(watched, event);
}
