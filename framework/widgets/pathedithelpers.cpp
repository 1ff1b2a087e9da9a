/*
 * Shared building blocks for path edits: the row of line edit and browse button, and the file type
 * list for a file dialog.
 */
#include "pathedithelpers.h"

#include "brvicons.h"
#include "gimagebutton.h"
#include "iconhelpers.h"

#include <QHBoxLayout>
#include <QLineEdit>

namespace {
constexpr int buttonSpacing = 5;
} // namespace

namespace PathEditHelpers {

GImageButton *layOutPathEdit(QWidget *pathEdit, QLineEdit *lineEdit, const QString &toolTip,
                             QSizePolicy::Policy verticalPolicy)
{
    auto *layout = new QHBoxLayout(pathEdit);
    layout->setSpacing(buttonSpacing);
    layout->setContentsMargins(0, 0, 0, 0);

    lineEdit->setSizePolicy(QSizePolicy::Expanding, verticalPolicy);
    // The outer widget accepts focus by tab and click, and the proxy passes it on to the line
    // edit.
    pathEdit->setFocusPolicy(Qt::StrongFocus);
    pathEdit->setFocusProxy(lineEdit);
    layout->addWidget(lineEdit);

    auto *button = new GImageButton(svgIcon(iconSmallFolder), pathEdit);
    button->setToolTip(toolTip);
    layout->addWidget(button);
    return button;
}

GFileDialog::FileTypes fileTypes(const QStringList &extensions, const QString &description)
{
    GFileDialog::FileTypes types;
    for (const QString &extension : extensions) {
        // The dotted form is also the key of the description, so "png" is listed and looked up as
        // ".png".
        const QString dotted = QLatin1Char('.') + extension;
        types.extensions.append(dotted);
        types.descriptions.insert(dotted, description);
    }
    return types;
}

} // namespace PathEditHelpers
