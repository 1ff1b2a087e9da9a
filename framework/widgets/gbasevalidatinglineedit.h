#pragma once

#include "gvalidationstate.h"

#include <QColor>
#include <QLineEdit>

#include <memory>

// A line edit that validates its text on every change: it keeps the issues of
// the last validation and a state, shows invalid text in the error colour and
// signals when the state changes. A new edit is Unchanged and validates first
// at the first change of its text (or reValidate), so the first keystroke
// always announces a state, even a valid one.
//
// A non-empty initial text typed back counts as Unchanged: neither valid nor
// invalid, so subclasses write nothing for it.
class GBaseValidatingLineEdit : public QLineEdit
{
    Q_OBJECT
    Q_PROPERTY(QString initialText READ initialText WRITE setInitialText)
    Q_PROPERTY(QColor errorColor READ errorColor WRITE setErrorColor)

public:
    enum ValidState { Invalid = 0, Unchanged = 1, Warnings = 2, Valid = 3 };

    explicit GBaseValidatingLineEdit(QWidget *parent);
    ~GBaseValidatingLineEdit() override;

    virtual GValidationStateList validate(const QString &text) = 0;

    // Shows the text in grey until a validation changes the state; an equal
    // text changes nothing unless forced.
    void setInitialText(const QString &text, bool force = false);
    QString initialText() const;
    // Shown from the next change of the look on.
    void setErrorColor(const QColor &color);
    QColor errorColor() const;

    int validState() const;
    // Valid, with or without warnings.
    bool isValid() const;
    // Invalid, or valid with warnings.
    bool hasIssues() const;
    GValidationStateList validationStates() const;

Q_SIGNALS:
    void validChanged();
    // True only for the state Valid.
    void validChanged(bool validState);
    void validReturnPressed();

public Q_SLOTS:
    void reValidate();

protected Q_SLOTS:
    // Not connected to returnPressed here; users that want it connect it.
    virtual void slotReturnPressed();
    virtual void slotChanged(const QString &t);

private:
    struct Private;
    std::unique_ptr<Private> d;
};
