#include "messageboxreporter.h"

#include <QMessageBox>

void MessageBoxReporter::reportProblem(const QString &title, const QString &text) const
{
    QMessageBox::critical(nullptr, title, text, QMessageBox::Ok);
}
