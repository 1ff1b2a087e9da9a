/*
 * Shows an issue icon at the right end of a validating field. A change of text or validity ends in
 * toggleIcon, which passes the issues to the icon, then adjusts margin and position. The icon's
 * revalidate signal and a change of the global ignore list run the validation again.
 */
#include "gvalidatinglineedit.h"

#include "gglobalignorelist.h"
#include "gpopupicon.h"

namespace {
// The right text margin while the icon shows, and the icon's distance from
// the right edge.
constexpr int iconTextMargin = 30;
constexpr int iconRightInset = 10;
} // namespace

GValidatingLineEdit::GValidatingLineEdit(QWidget *parent)
    : GBaseValidatingLineEdit(parent), icon(new GPopupIcon(this))
{
    connect(icon, &GPopupIcon::revalidate, this, &GBaseValidatingLineEdit::reValidate);
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this,
            &GBaseValidatingLineEdit::reValidate);
    updateTextMargins();
    positionIcon();
    connect(this, QOverload<>::of(&GBaseValidatingLineEdit::validChanged), this,
            &GValidatingLineEdit::toggleIcon);
}

void GValidatingLineEdit::slotChanged(const QString &t)
{
    GBaseValidatingLineEdit::slotChanged(t);
    // Called even when validity stays the same, because the issues may still have changed.
    toggleIcon();
}

void GValidatingLineEdit::toggleIcon()
{
    icon->setIssues(validationStates());
    updateTextMargins();
    positionIcon();
}

void GValidatingLineEdit::resizeEvent(QResizeEvent *event)
{
    GBaseValidatingLineEdit::resizeEvent(event);
    updateTextMargins();
    // The position counts from the right edge, so it must follow the new width.
    positionIcon();
}

void GValidatingLineEdit::updateTextMargins()
{
    QMargins margins = textMargins();
    margins.setRight(hasIssues() ? iconTextMargin : 0);
    setTextMargins(margins);
}

void GValidatingLineEdit::positionIcon()
{
    // In a field of 200 x 30 a 16 x 16 icon lands at x = 174, y = 7.
    icon->move(width() - icon->width() - iconRightInset, height() / 2 - icon->height() / 2);
}
