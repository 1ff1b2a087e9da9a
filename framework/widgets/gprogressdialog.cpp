/*
 * Puts a label, a QProgressBar and a cancel button into a dialog. Range and value live in the bar
 * alone, and the accessors forward to it, so its rules for limits apply here too. A click on the
 * button leaves only as cancelClicked.
 */
#include "gprogressdialog.h"

#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int minimumDialogWidth = 200;
constexpr int barStretch = 100;

} // namespace

GProgressDialog::GProgressDialog(const QString &text, int minimum, int maximum, QWidget *parent,
                                 Qt::WindowFlags flags)
    : QDialog(parent, flags), m_progressBar(new QProgressBar(this)),
      m_cancelButton(new QPushButton(tr("Cancel"), this))
{
    setMinimumWidth(minimumDialogWidth);
    // Without the customise hint Qt adds the close button back to a dialog.
    setWindowFlags((windowFlags() | Qt::CustomizeWindowHint) & ~Qt::WindowCloseButtonHint);

    // A range of 0 to 0 turns the bar into a busy indicator.
    m_progressBar->setRange(minimum, maximum);
    m_progressBar->setTextVisible(false);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(text, this), 0, Qt::AlignCenter);
    // No alignment: the layout stretches the bar across the dialog between
    // the margins at every width, also when the dialog gets narrower again.
    layout->addWidget(m_progressBar, barStretch);
    layout->addWidget(m_cancelButton, 0, Qt::AlignRight);

    connect(m_cancelButton, &QPushButton::clicked, this, &GProgressDialog::cancelClicked);
}

int GProgressDialog::minimum() const
{
    return m_progressBar->minimum();
}

int GProgressDialog::maximum() const
{
    return m_progressBar->maximum();
}

int GProgressDialog::value() const
{
    return m_progressBar->value();
}

void GProgressDialog::setCancelEnabled(bool enabled)
{
    // A disabled button emits no clicked(), so cancelClicked stays silent too.
    m_cancelButton->setEnabled(enabled);
}

void GProgressDialog::setCancelText(const QString &text)
{
    m_cancelButton->setText(text);
}

void GProgressDialog::setMinimum(int minimum)
{
    // A minimum above the maximum drags the maximum along: 10 to 20 with a minimum of 30 becomes
    // 30 to 30. setMaximum does the reverse.
    m_progressBar->setMinimum(minimum);
}

void GProgressDialog::setMaximum(int maximum)
{
    m_progressBar->setMaximum(maximum);
}

void GProgressDialog::setValue(int value)
{
    // The bar ignores a value outside its range: with 0 to 100, setting 120 keeps the old value.
    m_progressBar->setValue(value);
}

void GProgressDialog::keyPressEvent(QKeyEvent *event)
{
    // QDialog would answer Escape with reject(), closing the dialog without cancelClicked. Other
    // keys keep QDialog's handling.
    if (event->key() == Qt::Key_Escape) {
        event->ignore();
        return;
    }
    QDialog::keyPressEvent(event);
}
