/*
 * Marks an integer field as faulty and keeps its text clear of the issue icon. setError derives
 * one flag from the issue list, and the text colour and right margin follow from it. Resizing
 * places the icon again, because its position depends on the inner line edit.
 */
#include "gspinbox.h"

#include "gpopupicon.h"

#include <QLineEdit>
#include <QWheelEvent>

namespace {
constexpr int iconSize = 16;
// Room for the icon while an error shows.
constexpr int errorTextMargin = 24;
constexpr int iconInset = 20;
} // namespace

GSpinBox::GSpinBox(QWidget *parent) : QSpinBox(parent), m_errorIcon(new GPopupIcon(this))
{
    setLocale(QLocale::c());
    applyRightTextMargin();
}

QSize GSpinBox::sizeHint() const
{
    return QAbstractSpinBox::sizeHint() + QSize(0, 2);
}

void GSpinBox::setError(const GValidationStateList &list)
{
    // Stored first, because applyRightTextMargin below reads it.
    valid = isValidationOk(list);
    if (lineEdit())
        setStyleSheet(valid ? QString() : QStringLiteral("color:red"));
    m_errorIcon->setIssues(list);
    applyRightTextMargin();
}

void GSpinBox::setError()
{
    setError(GValidationStateList());
}

void GSpinBox::wheelEvent(QWheelEvent *event)
{
    event->ignore();
}

void GSpinBox::resizeEvent(QResizeEvent *event)
{
    // The base class lays out the line edit, whose new geometry the icon's position needs.
    QSpinBox::resizeEvent(event);
    if (QLineEdit *edit = lineEdit()) {
        const QPoint p = edit->mapTo(this, QPoint(0, 0));
        // With the line edit at x = 2 and 100 wide, the icon spans 82 to 98.
        m_errorIcon->setGeometry(p.x() + edit->width() - iconInset, p.y() - 1, iconSize, iconSize);
        applyRightTextMargin();
    } else {
        m_errorIcon->setGeometry(width() - 40, 6, iconSize, iconSize);
    }
}

QValidator::State GSpinBox::validate(QString &input, int &pos) const
{
    // Invalid, unlike Intermediate, refuses the keystroke at once.
    if (input.contains(QLatin1Char('.')) || input.contains(QLatin1Char(',')))
        return QValidator::Invalid;
    return QSpinBox::validate(input, pos);
}

void GSpinBox::applyRightTextMargin()
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    const QMargins margins = edit->textMargins();
    edit->setTextMargins(margins.left(), margins.top(), valid ? 0 : errorTextMargin,
                         margins.bottom());
}
