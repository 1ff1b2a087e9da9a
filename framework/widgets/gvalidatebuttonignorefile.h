#pragma once

#include "gvalidatebutton.h"

#include <QPointer>

// "Ignore in file": appends the key to the document's dynamic property
// "ignoredWarnings". The process-wide list stays untouched and announces
// nothing, so the owning widget hears of the change only through revalidate.
// The document is watched, not owned: once it is gone the button does nothing.
class GValidateButtonIgnoreFile : public GValidateButton
{
public:
    GValidateButtonIgnoreFile(QObject *document, const QString &key);

private:
    void exec() override;

    QPointer<QObject> document;
    QString key;
};
