/*
 * Builds the list dialog's widgets in code: an outer vertical layout holds an inner one, with the
 * message label above the list, and below that the button row. setupUi fills the form's pointers
 * and finishes with retranslateUi, which writes through mLabel and so must not run before the
 * label exists.
 */
#include "glistdialogform.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMetaObject>
#include <QVBoxLayout>

namespace {
constexpr int formWidth = 419;
constexpr int formHeight = 225;
constexpr int formSpacing = 10;
} // namespace

void GListDialogForm::setupUi(QDialog *dialog)
{
    // A name the caller gave the dialog beforehand is kept.
    if (dialog->objectName().isEmpty())
        dialog->setObjectName(QStringLiteral("GListDialog"));
    dialog->resize(formWidth, formHeight);
    verticalLayout_2 = new QVBoxLayout(dialog);
    verticalLayout_2->setObjectName(QStringLiteral("verticalLayout_2"));
    verticalLayout_2->setSpacing(formSpacing);
    // Created without a parent, because addLayout() below makes the outer layout its owner; the
    // button row works the same way.
    verticalLayout = new QVBoxLayout();
    verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
    mLabel = new QLabel(dialog);
    mLabel->setObjectName(QStringLiteral("mLabel"));
    verticalLayout->addWidget(mLabel);
    mList = new QListWidget(dialog);
    mList->setObjectName(QStringLiteral("mList"));
    verticalLayout->addWidget(mList);
    verticalLayout_2->addLayout(verticalLayout);
    mButtonLayout = new QHBoxLayout();
    mButtonLayout->setObjectName(QStringLiteral("mButtonLayout"));
    horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
    mButtonLayout->addItem(horizontalSpacer);
    verticalLayout_2->addLayout(mButtonLayout);
    retranslateUi(dialog);
    // Looks up children by object name, so it has to follow the naming above.
    QMetaObject::connectSlotsByName(dialog);
}

void GListDialogForm::retranslateUi(QDialog *dialog)
{
    dialog->setWindowTitle(QCoreApplication::translate("GListDialog", "Dialog"));
    mLabel->setText(QCoreApplication::translate("GListDialog", "Something happened:"));
}
