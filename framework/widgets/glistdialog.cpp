/*
 * Shows a list of texts with a message and caller-defined buttons, whose ids become the dialog's
 * result. Each added item also passes through fitSize, which remembers the widest text and the
 * summed row heights so far and resizes the dialog to them.
 */
#include "glistdialog.h"

#include "glistdialogform.h"

#include <QApplication>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

namespace {
// Room around an item's text inside the list, and around the list.
constexpr int itemPadding = 40;
constexpr int dialogWidthPadding = 60;
constexpr int dialogHeightPadding = 153;
constexpr int lineSpacing = 3;
// The largest size without an active window to measure.
constexpr QSize fallbackLimit(640, 480);
} // namespace

GListDialog::GListDialog(QWidget *parent, const QString &title, const QString &message)
    : QDialog(parent), ui(new GListDialogForm)
{
    ui->setupUi(this);
    setWindowTitle(title);
    ui->mLabel->setText(message);
    ui->mList->setSelectionMode(QAbstractItemView::NoSelection);
    connect(&buttons, &QButtonGroup::idClicked, this, &GListDialog::buttonClicked);
}

GListDialog::~GListDialog()
{
    delete ui;
}

void GListDialog::addButton(const QString &text, int id)
{
    auto *button = new QPushButton(text, this);
    // QButtonGroup replaces an id of -1 with a negative one of its own, so callers need another id
    // to recognize the button.
    buttons.addButton(button, id);
    ui->mButtonLayout->addWidget(button);
}

void GListDialog::addItem(const BoundedText &text)
{
    ui->mList->addItem(text.text());
    fitSize(text.text());
}

void GListDialog::addItem(const QIcon &icon, const BoundedText &text)
{
    ui->mList->addItem(new QListWidgetItem(icon, text.text()));
    fitSize(text.text());
}

void GListDialog::buttonClicked(int id)
{
    // exec() returns this id; 1 and 0 also count as accepted and rejected.
    done(id);
}

void GListDialog::fitSize(const QString &text)
{
    const QFontMetrics metrics = ui->mList->fontMetrics();
    const int lineHeight = metrics.height();
    fittedWidth = qMax(fittedWidth, metrics.horizontalAdvance(text) + itemPadding);
    // With a line height of 16, the first item asks for 16 + 0 + 153 = 169 and leaves 19 in
    // fittedHeight, so the second asks for 16 + 19 + 153 = 188.
    const QSize target(fittedWidth + dialogWidthPadding,
                       lineHeight + fittedHeight + dialogHeightPadding);
    fittedHeight = lineHeight + fittedHeight + lineSpacing;
    const QWidget *active = QApplication::activeWindow();
    const QSize limit = active ? active->size() : fallbackLimit;
    // Width and height are capped separately, and only for the resize: the stored measurements go
    // on growing past the limit.
    resize(target.boundedTo(limit));
}
