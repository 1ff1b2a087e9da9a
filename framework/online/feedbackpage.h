#pragma once

#include <QWidget>

class QVBoxLayout;

// One page of the feedback form: an illustration on the left and a column
// for the page's labels and fields on the right.
class FeedbackPage : public QWidget
{
public:
    // The illustration is a file name below ":/brv_tools/feedback/".
    FeedbackPage(QWidget *parent, const QString &illustration);

    QVBoxLayout *contentColumn() const { return m_contentColumn; }

private:
    QVBoxLayout *m_contentColumn;
};
