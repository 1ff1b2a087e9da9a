/*
 * Gives the selector named access to its widgets without owning them: destroying the struct
 * deletes no widget.
 */
#pragma once

class GTextButton;
class QCheckBox;
class QDialog;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QListView;
class QSpacerItem;
class QVBoxLayout;

// The widgets of the framework selector, built in the dialog with fixed
// object names.
struct GFrameworkSelectorForm
{
    // Call once per dialog and before any member is used; until then the pointers are null.
    void setupUi(QDialog *dialog);
    // Sets texts only and dereferences the pointers, so setupUi() must have run.
    void retranslateUi(QDialog *dialog);

    QHBoxLayout *mainLayout = nullptr;
    QVBoxLayout *rightLayout = nullptr;
    QLabel *selectFrameworkLabel = nullptr;
    QListView *frameworkList = nullptr;
    QLineEdit *filterLineEdit = nullptr;
    QSpacerItem *verticalSpacer = nullptr;
    QCheckBox *applyDefaultsCheckbox = nullptr;
    QHBoxLayout *rightHorizontalLayout = nullptr;
    GTextButton *createExporterLabel = nullptr;
    QDialogButtonBox *buttonBox = nullptr;
};
