#pragma once

#include "gvalidatebutton.h"

// "Ignore always": adds the key to the process-wide ignore list.
class GValidateButtonIgnoreGlobal : public GValidateButton
{
public:
    explicit GValidateButtonIgnoreGlobal(const QString &key);

private:
    void exec() override;

    QString key;
};
