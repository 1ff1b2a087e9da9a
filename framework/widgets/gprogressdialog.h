#pragma once

#include <QDialog>

class QProgressBar;
class QPushButton;

// A text line, a progress bar without percentage and a "Cancel" button. It
// has no close button and ignores Escape: Cancel only reports the click and
// the owner decides when to close the dialog.
class GProgressDialog : public QDialog
{
    Q_OBJECT

public:
    GProgressDialog(const QString &text, int minimum, int maximum, QWidget *parent,
                    Qt::WindowFlags flags = Qt::WindowFlags());

    int minimum() const;
    int maximum() const;
    int value() const;
    void setCancelEnabled(bool enabled);
    void setCancelText(const QString &text);

public Q_SLOTS:
    void setMinimum(int minimum);
    void setMaximum(int maximum);
    void setValue(int value);

Q_SIGNALS:
    void cancelClicked();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QProgressBar *m_progressBar;
    QPushButton *m_cancelButton;
};
