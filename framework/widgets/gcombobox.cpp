/*
 * Turns selection and text changes into validated, announced values and keeps the issue icon, text
 * colour and text margin in step with the issues. A change runs doValidate, which stores what
 * validate returns through setValidationIssues, and then notifyWhenValid decides whether
 * emitValueChanged runs. Issues from outside enter through setError and meet the box's own list
 * only in updateIssueDisplay, so they alter the display but start no announcement.
 */
#include "gcombobox.h"

#include "gglobalignorelist.h"
#include "gpopupicon.h"
#include "lineedithelpers.h"

#include <QLineEdit>
#include <QWheelEvent>

namespace {
// Room kept free at the right of the text for the icon while issues show.
constexpr int issueTextMargin = 24;
// Below this height the icon keeps its smallest size.
constexpr int smallBoxHeight = 17;
constexpr int smallIconSize = 8;
// Distance of the icon's left edge from the right edge of a box without
// line edit, clear of the drop-down arrow.
constexpr int arrowClearance = 40;
} // namespace

GComboBox::GComboBox(QWidget *parent) : QComboBox(parent), icon(nullptr)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
    connect(this, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
            &GComboBox::indexChanged);
    connect(this, &QComboBox::editTextChanged, this, &GComboBox::textEdited);
    icon = new GPopupIcon(this);
    connect(icon, &GPopupIcon::revalidate, this, &GComboBox::reValidate);
    // Changing the ignore list can change how existing issues count, so the box validates again,
    // without announcing a value.
    connect(GGlobalIgnoreList::instance(), &GGlobalIgnoreList::ignoredWarningsChanged, this,
            &GComboBox::reValidate);
    updateTextMargin();
    updateIconGeometry();
}

GComboBox::~GComboBox()
{
    // Deleting a child removes it from its parent's list, so the base destructor does not delete
    // the icon a second time.
    delete icon;
}

void GComboBox::setError(const GValidationStateList &issues)
{
    externalIssues = issues;
    updateIssueDisplay();
}

void GComboBox::setError(const QString &message)
{
    setError(message.isEmpty() ? GValidationStateList() : makeValidationError(message));
}

void GComboBox::setValidationIssues(const GValidationStateList &issues)
{
    validationIssues = issues;
    updateIssueDisplay();
}

void GComboBox::indexChanged(int)
{
    // Mixed state must end before validation: validate accepts a blank text while multiState is
    // set.
    setMultiState(false);
    doValidate(currentText());
    notifyWhenValid();
}

void GComboBox::reValidate()
{
    doValidate(currentText());
}

void GComboBox::setMultiState(bool isMulti, const QString &placeholderText)
{
    multiState = isMulti;
    if (lineEdit())
        lineEdit()->setPlaceholderText(placeholderText);
    if (!isMulti)
        return;
    // Clearing the text fires editTextChanged, which lands in textEdited. Without this flag
    // textEdited would switch the mixed state off again at once and could announce the blank text.
    clearingForMultiState = true;
    clearEditText();
    externalIssues.clear();
    validationIssues.clear();
    updateIssueDisplay();
    clearingForMultiState = false;
}

void GComboBox::textEdited(const QString &string)
{
    if (clearingForMultiState)
        return;
    setMultiState(false);
    doValidate(string);
    notifyWhenValid();
}

// Unlike textEdited this leaves the mixed state alone, so during it a blank text still passes and
// is announced.
void GComboBox::validateAndNotify(const QString &string)
{
    doValidate(string);
    notifyWhenValid();
}

void GComboBox::doValidate(const QString &string)
{
    setValidationIssues(validate(string));
}

GValidationStateList GComboBox::validate(const QString &text)
{
    // Trimming makes a text of spaces count as empty: "  " gives the error unless empty text is
    // allowed or the box is in mixed state, while "0" passes.
    if (!text.trimmed().isEmpty() || emptyAllowed || multiState)
        return GValidationStateList();
    return makeValidationError(tr("Value must not be empty"));
}

void GComboBox::emitValueChanged()
{
    Q_EMIT valueChanged();
}

void GComboBox::wheelEvent(QWheelEvent *event)
{
    // The wheel belongs to the scrolling panel around the box.
    event->ignore();
}

void GComboBox::resizeEvent(QResizeEvent *event)
{
    QComboBox::resizeEvent(event);
    updateIconGeometry();
}

void GComboBox::notifyWhenValid()
{
    if (isValidationOk(validationIssues) && !suppressValueChanged)
        emitValueChanged();
}

void GComboBox::updateIssueDisplay()
{
    const GValidationStateList combined = issues();
    // Set before the calls below, since both the text colour and the text margin are chosen from
    // noIssues.
    noIssues = combined.isEmpty();
    updateTextColor();
    icon->setIssues(combined);
    updateTextMargin();
    updateIconGeometry();
}

void GComboBox::updateTextColor()
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    if (noIssues)
        clearTextColor(edit);
    else
        setTextColor(edit, Qt::red, QPalette::All);
}

void GComboBox::changeEvent(QEvent *event)
{
    QComboBox::changeEvent(event);
    // A light/dark switch hands the line edit a fresh palette.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        updateTextColor();
}

void GComboBox::updateIconGeometry()
{
    const int boxHeight = height();
    // Half the box height, rounded down: a box 24 high gets a 12 pixel icon, one 17 high or less
    // gets 8.
    const int side = boxHeight > smallBoxHeight ? boxHeight / 2 : smallIconSize;
    if (QLineEdit *edit = lineEdit()) {
        // The icon is a child of the box, not of the line edit, so the edit's corner is first
        // mapped into box coordinates.
        const QPoint corner = edit->mapTo(this, QPoint(0, 0));
        icon->setGeometry(corner.x() + edit->width() - icon->width() - 2,
                          corner.y() + edit->height() / 2 - icon->height() / 2, side, side);
        updateTextMargin();
    } else {
        icon->setGeometry(width() - arrowClearance, boxHeight / 2 - icon->height() / 2, side, side);
    }
}

void GComboBox::updateTextMargin()
{
    QLineEdit *edit = lineEdit();
    if (!edit)
        return;
    QMargins margins = edit->textMargins();
    // Only the right margin is replaced; the other three keep what the line edit had.
    margins.setRight(noIssues ? 0 : issueTextMargin);
    edit->setTextMargins(margins);
}
