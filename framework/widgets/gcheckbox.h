#pragma once

#include "gpluggablevalidator.h"
#include "gpropertywidget.h"
#include "gvalidationstate.h"

#include <QCheckBox>
#include <QPointer>

class GPopupIcon;

// The framework's check box for a bool property. Every state change is
// validated by the plugged checks (asked with the state as an int) and,
// while they report no error and the box is enabled, written at once; a
// partially checked box writes true. Issues handed in through setError are
// shown after the checks' issues but never stop a write.
//
// The issue icon is a sibling in the parent given to the constructor, placed
// just right of the box, so that parent must be the widget that shows it. If
// that parent is deleted while the box lives on elsewhere, the next issues
// get a new icon in the box's parent of the moment.
class GCheckBox : public QCheckBox, public GPluggableValidator<int>, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GCheckBox(QWidget *parent);
    ~GCheckBox() override;

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;
    // For a property holding text: exactly "true" checks the box.
    void bindToStringProperty(QObject *object, const char *propertyName, bool storeOnly);

    GPopupIcon *issueIcon() const { return popupIcon; }

public Q_SLOTS:
    void setError(const GValidationStateList &list);
    // Validates and writes the current state again, changed or not.
    void reValidate();
    void setValue(bool value);
    // Only the exact text "true" checks the box. A string literal picks the
    // bool overload: pass a QString.
    void setValue(const QString &value);

protected Q_SLOTS:
    void updateProperty(Qt::CheckState value);

protected:
    void wheelEvent(QWheelEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void createIssueIcon(QWidget *parent);
    void showIssues();
    void updateIconPosition();

    QPointer<GPopupIcon> popupIcon;
    GValidationStateList validatorIssues;
    GValidationStateList errorIssues;
};
