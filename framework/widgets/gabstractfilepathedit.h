#pragma once

#include "gfilename.h"

#include <QWidget>

// The contract of the path edits: a GFileName value shown and edited by each
// derived edit with widgets of its own, a dialog title for its browse
// dialog, and valueChanged whenever the edit reports a new path.
class GAbstractFilePathEdit : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;

    virtual void setDialogTitle(const QString &dialogTitle) = 0;
    virtual GFileName value() const = 0;

Q_SIGNALS:
    void valueChanged(const GFileName &name);

public Q_SLOTS:
    virtual void setValue(const GFileName &filename) = 0;
};
