#pragma once

#include <QObject>

#include <functional>

class QWidget;

// Ends a field's edit before and after each drop on the field: text dropped
// from elsewhere is an edit of its own, and no end of editing follows it, as
// the field never had the focus. A child of the field, which it watches.
class DropEndsEdit : public QObject
{
public:
    DropEndsEdit(QWidget *field, std::function<void()> finishEdit);
    ~DropEndsEdit() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::function<void()> m_finishEdit;
};
