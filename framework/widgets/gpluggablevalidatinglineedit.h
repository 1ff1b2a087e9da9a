#pragma once

#include "gpluggablevalidator.h"
#include "gvalidatinglineedit.h"

// The validating line edit whose checks come from outside: its validation is
// exactly the issues of its plugged checks, so with none every text is valid.
// Subclasses start their own validation with it. It owns its checks.
class GPluggableValidatingLineEdit : public GValidatingLineEdit, public GPluggableValidator<QString>
{
    Q_OBJECT

public:
    explicit GPluggableValidatingLineEdit(QWidget *parent);

    GValidationStateList validate(const QString &text) override;
};
