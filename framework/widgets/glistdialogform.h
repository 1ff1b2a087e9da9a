#pragma once

class QDialog;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QSpacerItem;
class QVBoxLayout;

// The widgets of the list dialog, built in the dialog with fixed object
// names: a message above a list, then a row of buttons pushed to the right
// by the spacer at its start.
struct GListDialogForm
{
    void setupUi(QDialog *dialog);
    void retranslateUi(QDialog *dialog);

    QVBoxLayout *verticalLayout_2 = nullptr;
    QVBoxLayout *verticalLayout = nullptr;
    QLabel *mLabel = nullptr;
    QListWidget *mList = nullptr;
    QHBoxLayout *mButtonLayout = nullptr;
    QSpacerItem *horizontalSpacer = nullptr;
};
