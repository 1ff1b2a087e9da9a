#pragma once

#include "gfiledialog.h"

#include <QSizePolicy>

class GImageButton;
class QLineEdit;
class QWidget;

namespace PathEditHelpers {
// Lays the path edit out as its line edit (expanding horizontally, the
// edit's focus proxy) followed by a new browse button with the folder icon.
GImageButton *layOutPathEdit(QWidget *pathEdit, QLineEdit *lineEdit, const QString &toolTip,
                             QSizePolicy::Policy verticalPolicy);
// Extensions without their dot, in order, all with the one description.
GFileDialog::FileTypes fileTypes(const QStringList &extensions, const QString &description);
} // namespace PathEditHelpers
