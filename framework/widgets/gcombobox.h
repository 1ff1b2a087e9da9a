#pragma once

#include "gpluggablevalidator.h"
#include "gvalidationstate.h"

#include <QComboBox>

class GPopupIcon;

// The framework's validating combo box: every selection change and every
// edit validates the current text, shows the issues in an icon inside the
// right edge (and red text in an editable box) and, when the validation found
// no error, announces the value with valueChanged(). Typed boxes override
// validate and emitValueChanged.
//
// Only the box's own validation decides the announcement: issues handed in
// through setError are shown, and make hasNoIssues false, but never block it.
class GComboBox : public QComboBox
{
    Q_OBJECT

public:
    explicit GComboBox(QWidget *parent);
    ~GComboBox() override;

    // The shown list is the external issues followed by the validation issues.
    void setError(const GValidationStateList &issues);
    // An empty message clears the external issues.
    void setError(const QString &message);
    void setValidationIssues(const GValidationStateList &issues);

    // The external issues followed by the validation issues, as shown.
    GValidationStateList issues() const { return externalIssues + validationIssues; }
    // True while neither list holds an issue of any severity, ignored ones included.
    bool hasNoIssues() const { return noIssues; }
    bool isMultiState() const { return multiState; }
    // Neither revalidates nor rewrites the text.
    void setAllowEmpty(bool allow) { emptyAllowed = allow; }
    bool allowEmpty() const { return emptyAllowed; }
    void setSuppressValueChanged(bool suppress) { suppressValueChanged = suppress; }

    GPopupIcon *popupIcon() const { return icon; }

Q_SIGNALS:
    void valueChanged();

public Q_SLOTS:
    virtual void indexChanged(int index);
    // Validates the current text; announces nothing.
    void reValidate();
    // The box stands for several differing values: no text, no issues, and no
    // announcement until the user edits or picks an entry.
    void setMultiState(bool isMulti, const QString &placeholderText = QString());

protected Q_SLOTS:
    // Follows programmatic text changes too.
    void textEdited(const QString &string);
    void validateAndNotify(const QString &string);
    virtual void doValidate(const QString &string);

protected:
    // "Value must not be empty" for a blank text, unless empty text is
    // allowed or the box shows mixed values. Overrides call it first.
    virtual GValidationStateList validate(const QString &text);
    // Emits valueChanged(); overrides call it first, then emit their typed signal.
    virtual void emitValueChanged();

    // The typed boxes' validation: the base issues, then for a non-blank text
    // the checks' issues for the number that convert(text, &ok) reads, or the
    // message when it does not read.
    template<typename T, typename Convert>
    GValidationStateList validateNumber(const QString &text, Convert convert,
                                        const GPluggableValidator<T> &checks,
                                        const QString &notNumberMessage)
    {
        GValidationStateList issues = GComboBox::validate(text);
        if (!isValidationOk(issues) || text.trimmed().isEmpty())
            return issues;
        bool isNumber = false;
        const T number = convert(text, &isNumber);
        issues.append(isNumber ? checks.runCallbacks(this, number)
                               : makeValidationError(notNumberMessage));
        return issues;
    }

    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void notifyWhenValid();
    void updateIssueDisplay();
    void updateTextColor();
    void updateIconGeometry();
    void updateTextMargin();

    bool noIssues = true;
    bool multiState = false;
    bool suppressValueChanged = false;
    bool emptyAllowed = false;
    bool clearingForMultiState = false;
    GPopupIcon *icon;
    GValidationStateList externalIssues;
    GValidationStateList validationIssues;
};
