#pragma once

#include "fieldtext.h"
#include "genericparameterhelper.h"
#include "glineedit.h"

// The editor of "string" parameters: every valid text is written as a
// string. It holds every text ParameterValueRule lets a value be. It shows
// a stranger's value as FieldText bounds it and edits the value whole; the
// rule is asked of the whole value an edit makes, and a value it refuses is
// flagged in red with the reason and not written.
class GenericLineEdit : public GLineEdit, public GenericParameterHelper
{
    Q_OBJECT

public:
    GenericLineEdit(QWidget *parent, QWidget *label, GenericParameter *parameter);

    void setDataProvider(GenericDataProvider *provider) override;
    void updateValue(const QString &text);

private:
    // The field's editing ended: the next typed change is an edit of its own.
    void finishEdit();

    FieldText m_text;
};
