#pragma once

#include "gfancypopup.h"
#include "gvalidationstate.h"

class QVBoxLayout;

// The popup of a GPopupIcon: one row per issue, separated by rules. A row's
// button re-emits its revalidate through this popup; the popup may be
// dropped by a receiver of that emission, so its owner deletes it later.
class GValidatingPopup : public GFancyPopup
{
    Q_OBJECT

public:
    explicit GValidatingPopup(QWidget *parent);

    void setIssues(const GValidationStateList &issues);
    void clearRows();
    void addRow(QWidget *row);

Q_SIGNALS:
    void revalidate();

private:
    QVBoxLayout *layout;
    QList<QWidget *> rows;
};
