/*
 * Rebuilds the popup's rows from a list of issues: each call deletes the earlier rows and then
 * lays out one box per issue with a separator between neighbours, so three issues give five rows.
 */
#include "gvalidatingpopup.h"

#include "gpopupiconvalidationbox.h"
#include "gseparatorwidget.h"

#include <QVBoxLayout>

GValidatingPopup::GValidatingPopup(QWidget *parent) : GFancyPopup(parent), layout(new QVBoxLayout)
{
    setContentLayout(layout);
}

void GValidatingPopup::setIssues(const GValidationStateList &issues)
{
    clearRows();
    for (const GValidationState &issue : issues) {
        if (!rows.isEmpty())
            addRow(new GSeparatorWidget(this));
        addRow(new GPopupIconValidationBox(issue, this));
    }
}

void GValidatingPopup::clearRows()
{
    qDeleteAll(rows);
    rows.clear();
}

void GValidatingPopup::addRow(QWidget *row)
{
    layout->addWidget(row);
    rows.append(row);
}
