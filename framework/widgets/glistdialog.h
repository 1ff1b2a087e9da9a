#pragma once

#include "boundedtext.h"

#include <QButtonGroup>
#include <QDialog>

struct GListDialogForm;
class QIcon;

// A modal dialog showing a message, a list of lines that cannot be selected
// and the caller's buttons; exec() returns the id of the button pressed, or
// 0 when the dialog is closed otherwise (so 0 makes a poor button id).
// The dialog grows with each line up to the size of the active window. Its
// lines name files and bodies from a project, so they come only through the
// bounded path (BoundedText).
class GListDialog : public QDialog
{
    Q_OBJECT

public:
    GListDialog(QWidget *parent, const QString &title, const QString &message);
    ~GListDialog() override;

    // Buttons sit at the right, in the order added.
    void addButton(const QString &text, int id);
    void addItem(const BoundedText &text);
    void addItem(const QIcon &icon, const BoundedText &text);

    const GListDialogForm *form() const { return ui; }

private Q_SLOTS:
    void buttonClicked(int id);

private:
    void fitSize(const QString &text);

    GListDialogForm *ui;
    QButtonGroup buttons;
    int fittedWidth = -1;
    int fittedHeight = -1;
};
