#pragma once

#include "gbasevalidatinglineedit.h"

class GPopupIcon;

// A validating line edit with the issue icon inside its right edge: the text
// stops short of the icon while issues show, and ignoring an issue, in the
// icon's popup or anywhere in the process-wide list, validates again.
class GValidatingLineEdit : public GBaseValidatingLineEdit
{
    Q_OBJECT

public:
    explicit GValidatingLineEdit(QWidget *parent);

protected Q_SLOTS:
    void slotChanged(const QString &t) override;
    void toggleIcon();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateTextMargins();
    void positionIcon();

    GPopupIcon *icon;
};
