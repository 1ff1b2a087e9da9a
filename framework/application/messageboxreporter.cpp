/*
 * Reports a problem synchronously: exec() holds the caller until the user closes the box.
 */
#include "messageboxreporter.h"

#include "plaintext.h"

#include <QMessageBox>

void MessageBoxReporter::reportProblem(const QString &title, const QString &text) const
{
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok);
    showAsPlainText(box);
    box.exec();
}
