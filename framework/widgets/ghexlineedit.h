#pragma once

#include "gpluggablevalidatinglineedit.h"
#include "gpropertywidget.h"

#include <QRegularExpression>

// A line edit for a hexadecimal string bound to a QString property: only the
// digits 0-9 and a-f in either case, between a minimum and a maximum number
// of characters (equal limits demand that exact number). The property gets
// the text trimmed and in lower case, while the field keeps what the user
// typed: a notify signal arriving during the edit's own write is not applied.
class GHexLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GHexLineEdit(QWidget *parent);

    // Both take effect at the next validation.
    void setMinimumLength(int length);
    void setMaximumLength(int length);

    QString normalizedText() const;

    GValidationStateList validate(const QString &text) override;
    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

Q_SIGNALS:
    void stringValueChanged(const QString &value);

public Q_SLOTS:
    void setValue(const QString &value);

protected Q_SLOTS:
    void slotChanged(const QString &t) override;

private:
    QRegularExpression pattern;
    bool updating = false;
    int minimumLength = 1;
    int maximumLength = 100000;
};
