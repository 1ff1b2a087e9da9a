#pragma once

#include "gpluggablevalidatinglineedit.h"
#include "gpropertywidget.h"

// The framework's string line edit, bound to a QString property: every valid
// text (valid, or valid with warnings) is written to the property and then
// announced by stringValueChanged; invalid text stays in the field unwritten,
// and so does a non-empty initial text typed back.
//
// A notify signal that arrives while the edit writes its own text is not
// applied back: it carries the value just written, and a setter that
// notifies on every write would otherwise recurse without end.
class GLineEdit : public GPluggableValidatingLineEdit, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GLineEdit(QWidget *parent);

    void bindToProperty(QObject *object, const char *propertyName, bool storeOnly) override;

Q_SIGNALS:
    void stringValueChanged(const QString &value);

public Q_SLOTS:
    void revalidate();
    // Shows the text when it differs, then validates (and writes) in any case.
    void updateText(const QString &newText);

protected Q_SLOTS:
    void slotChanged(const QString &t) override;

private:
    bool writing = false;
};
