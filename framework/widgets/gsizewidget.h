#pragma once

#include "gpluggablevalidator.h"
#include "gpropertywidget.h"
#include "gvalidationstate.h"

#include <QSize>
#include <QWidget>

class GIntComboBox;
class GPopupIcon;
class QLabel;

// Edits a QSize as width and height boxes offering powers of two, bound to
// a QSize property that every valid coordinate change writes. An empty
// coordinate is -1 once empty values are allowed; while either box shows
// any issue (a warning too) a change reports (-1, -1) and writes nothing.
// In squared mode the height box is hidden and the width counts twice.
// The plugged checks of the whole size only show in the editor's own icon.
class GSizeWidget : public QWidget, public GPluggableValidator<QSize>, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GSizeWidget(QWidget *parent);

    // The two box values, without the squared rule.
    QSize value() const;
    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;
    // One error with the message.
    void setError(const QString &message);
    GValidationStateList checkCoordinate(QObject *box, int value);

    GIntComboBox *widthComboBox() const { return widthBox; }
    GIntComboBox *heightComboBox() const { return heightBox; }
    GPopupIcon *issueIcon() const { return popupIcon; }

Q_SIGNALS:
    void sizeChanged(const QSize &size);

public Q_SLOTS:
    // Shows the size without writing or announcing it.
    void setValue(const QSize &p);
    void coordinateChanged();
    void setError(const GValidationStateList &error = GValidationStateList());
    void setWidthError(const GValidationStateList &error = GValidationStateList());
    void setHeightError(const GValidationStateList &error = GValidationStateList());
    void setWidthEnabled(bool enabled);
    void setHeightEnabled(bool enabled);
    void setWidthVisible(bool visible);
    void setHeightVisible(bool visible);
    void setAllowEmpty(bool allow);
    void setHeight(int value);
    void setWidth(int value);
    void validate();
    void setSquared(bool squared);
    void reValidate();

private:
    GIntComboBox *makeCoordinateBox();

    GIntComboBox *widthBox;
    GIntComboBox *heightBox;
    GPopupIcon *popupIcon;
    QLabel *timesLabel;
    bool allowEmpty = false;
    bool updating = false;
    bool squared = false;
};
