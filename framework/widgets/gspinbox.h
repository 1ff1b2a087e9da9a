#pragma once

#include "gpropertywidget.h"
#include "gvalidationstate.h"

#include <QSpinBox>

class GPopupIcon;

// The framework's integer spin box that shows validation issues: red text
// while an error is present and an issue icon inside the field's right end
// while unignored issues remain. Reads and shows numbers in the C locale,
// refuses any point or comma and ignores the mouse wheel.
class GSpinBox : public QSpinBox, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GSpinBox(QWidget *parent);

    QLineEdit *lineEdit() const { return QSpinBox::lineEdit(); }
    GPopupIcon *errorIcon() const { return m_errorIcon; }
    bool isValid() const { return valid; }

    QSize sizeHint() const override;

public Q_SLOTS:
    void setError(const GValidationStateList &list);
    void setError();

protected:
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    QValidator::State validate(QString &input, int &pos) const override;

private:
    void applyRightTextMargin();

    GPopupIcon *m_errorIcon;
    bool valid = true;
};
