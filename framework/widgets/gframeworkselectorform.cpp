/*
 * Builds the selector's widget tree in code and hands out plain pointers to its parts. setupUi()
 * creates the widgets as children of the dialog, stacks them in a vertical layout inside the outer
 * horizontal one, and finishes with retranslateUi(), which sets the texts. The dialog thus owns
 * the widgets and layouts, and the pointers are valid for as long as it lives. The link's text and
 * the visibility of the check box are left to GFrameworkSelector.
 */
#include "gframeworkselectorform.h"

#include "gtextbutton.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
constexpr int dialogWidth = 502;
constexpr int dialogHeight = 635;
constexpr int outerSpacing = 20;
constexpr int innerSpacing = 12;
constexpr int iconSide = 32;
constexpr int spacerSide = 20;
constexpr int rightStretch = 2;
} // namespace

void GFrameworkSelectorForm::setupUi(QDialog *dialog)
{
    // A name the caller has already given the dialog is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("GFrameworkSelector"));
    // This is the starting size, not a limit; the user can still resize the dialog.
    dialog->resize(dialogWidth, dialogHeight);

    mainLayout = new QHBoxLayout(dialog);
    mainLayout->setObjectName(QStringLiteral("mainLayout"));
    mainLayout->setSpacing(outerSpacing);
    mainLayout->setContentsMargins(outerSpacing, outerSpacing, outerSpacing, outerSpacing);

    // Created without a parent; addLayout() below hands it to the outer layout.
    rightLayout = new QVBoxLayout;
    rightLayout->setObjectName(QStringLiteral("rightLayout"));
    rightLayout->setSpacing(innerSpacing);

    selectFrameworkLabel = new QLabel(dialog);
    selectFrameworkLabel->setObjectName(QStringLiteral("selectFrameworkLabel"));
    selectFrameworkLabel->setContextMenuPolicy(Qt::NoContextMenu);
    rightLayout->addWidget(selectFrameworkLabel);

    frameworkList = new QListView(dialog);
    frameworkList->setObjectName(QStringLiteral("frameworkList"));
    frameworkList->setViewMode(QListView::ListMode);
    frameworkList->setIconSize(QSize(iconSide, iconSide));
    rightLayout->addWidget(frameworkList);

    filterLineEdit = new QLineEdit(dialog);
    filterLineEdit->setObjectName(QStringLiteral("filterLineEdit"));
    rightLayout->addWidget(filterLineEdit);

    verticalSpacer
        = new QSpacerItem(spacerSide, spacerSide, QSizePolicy::Minimum, QSizePolicy::Fixed);
    rightLayout->addItem(verticalSpacer);

    applyDefaultsCheckbox = new QCheckBox(dialog);
    applyDefaultsCheckbox->setObjectName(QStringLiteral("applyDefaultsCheckbox"));
    // Checked is the default answer of GFrameworkSelector::applyDefaults(), also when the selector
    // hides the box.
    applyDefaultsCheckbox->setChecked(true);
    rightLayout->addWidget(applyDefaultsCheckbox);

    rightHorizontalLayout = new QHBoxLayout;
    rightHorizontalLayout->setObjectName(QStringLiteral("rightHorizontalLayout"));
    createExporterLabel = new GTextButton(dialog);
    createExporterLabel->setObjectName(QStringLiteral("createExporterLabel"));
    rightHorizontalLayout->addWidget(createExporterLabel);
    buttonBox = new QDialogButtonBox(dialog);
    buttonBox->setObjectName(QStringLiteral("buttonBox"));
    // The button box takes the spare width of the row, which leaves the link at the left edge.
    buttonBox->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::Fixed);
    buttonBox->setStandardButtons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    rightHorizontalLayout->addWidget(buttonBox);
    rightLayout->addLayout(rightHorizontalLayout);

    mainLayout->addLayout(rightLayout, rightStretch);

    // Tab goes from the list to the filter line and on to the check box, following their order on
    // screen. The calls need widgets of one window, so they come after creation.
    QWidget::setTabOrder(frameworkList, filterLineEdit);
    QWidget::setTabOrder(filterLineEdit, applyDefaultsCheckbox);
    retranslateUi(dialog);
}

// Needs the widgets from setupUi(). Calling it again puts the default title and label back over
// the ones given to GFrameworkSelector::setTexts().
void GFrameworkSelectorForm::retranslateUi(QDialog *dialog)
{
    // This is the selector's class name, so these texts share their translation context with the
    // tr() calls there.
    const char *context = "GFrameworkSelector";
    dialog->setWindowTitle(QCoreApplication::translate(context, "Convert to framework"));
    selectFrameworkLabel->setText(
        QCoreApplication::translate(context, "<b>Convert to framework:</b>"));
    filterLineEdit->setPlaceholderText(QCoreApplication::translate(context, "Search"));
    applyDefaultsCheckbox->setText(
        QCoreApplication::translate(context, "Update project settings to recommended values"));
}
