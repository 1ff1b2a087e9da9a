/*
 * Lays out one grid column per value row, where the check boxes hold the value and the hex field
 * mirrors it. A clicked box updates the hex text, typed hex updates the boxes, and the buttons go
 * through setValue, which updates both; each path then emits valueChanged. The widgets report
 * through clicked and textEdited, which changes made by code do not send, so updating one from the
 * other starts no loop. Row numbers count from 0 and must belong to a built row, as they index the
 * lists directly.
 */
#include "gbiteditor.h"

#include "gaction.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QToolButton>

namespace {
constexpr int bitsPerHexDigit = 4;
constexpr int fullWidth = 32;
constexpr int nameColumnStretch = 10;
constexpr int rowColumnStretch = 5;
// Room for the frame around the hex text.
constexpr int hexEditFrame = 6;
} // namespace

GBitEditor::GBitEditor(QWidget *parent, int initialRows, int bitCount)
    : QWidget(parent), grid(new QGridLayout(this)), rows(initialRows), bits(bitCount)
{
    grid->setSpacing(1);
    grid->setColumnStretch(0, nameColumnStretch);
    buildNameColumn();
    // The member rows holds initialRows already, so buildRow does not count; addRow raises it
    // itself.
    for (int row = 0; row < initialRows; ++row)
        buildRow(row, QString());
    setLabels(QStringList());
}

void GBitEditor::setBitCount(int bitCount)
{
    if (bitCount < 0 || bitCount > fullWidth)
        return;
    bits = bitCount;
}

void GBitEditor::addRow(const QString &name)
{
    buildRow(rows, name);
    ++rows;
}

void GBitEditor::setRowLabel(int row, const QString &text)
{
    // Entry 0 is the caption of the name column, so row 0 has header 1.
    headerLabels.at(row + 1)->setText(text);
}

void GBitEditor::setLabels(const QStringList &labels)
{
    // The name column keeps the count it was built with.
    for (int bit = 0; bit < bitNameEdits.size(); ++bit) {
        // With 8 name fields, a bit count of 4 and 6 labels, fields 0 to 3 take their labels and 4
        // to 7 read "bit_4" to "bit_7".
        const QString label = bit < labels.size() && bit < bits ? labels.at(bit)
                                                                : QStringLiteral("bit_%1").arg(bit);
        // Rewriting a name being typed would send the cursor to the end.
        if (bitNameEdits.at(bit)->text() != label)
            bitNameEdits.at(bit)->setText(label);
    }
}

void GBitEditor::setValue(int row, uint value)
{
    // Typed hex sets the boxes before it is announced, so a receiver that hands the same value
    // back ends here and the text being typed stays as it is.
    if (value == getValueFromBoxes(row))
        return;
    setValueInBoxes(row, value);
    hexEdits.at(row)->setText(hexText(value));
    Q_EMIT valueChanged(row, value);
}

uint GBitEditor::valueMask() const
{
    // Shifting a 32-bit value by 32 is undefined, so the full width has its own case. For 5 bits
    // the result is 32 - 1 = 31.
    return bits >= fullWidth ? 0xFFFFFFFFu : (1u << bits) - 1u;
}

void GBitEditor::allButtonPressed(int column)
{
    setValue(column, valueMask());
}

void GBitEditor::noneButtonPressed(int column)
{
    setValue(column, 0);
}

void GBitEditor::inverseButtonPressed(int column)
{
    // The complement sets the high bits too, and the mask drops them: with 8 bits, 0x0f becomes
    // 0xf0.
    setValue(column, ~getValueFromBoxes(column) & valueMask());
}

void GBitEditor::bitChanged(int column)
{
    const uint value = getValueFromBoxes(column);
    hexEdits.at(column)->setText(hexText(value));
    Q_EMIT valueChanged(column, value);
}

void GBitEditor::labelEdited()
{
    QStringList labels;
    for (const QLineEdit *nameEdit : qAsConst(bitNameEdits))
        labels.append(nameEdit->text());
    Q_EMIT labelsChanged(labels);
}

void GBitEditor::lineEditChanged(int column)
{
    const QLineEdit *edit = hexEdits.at(column);
    bool isNumber = false;
    const uint typed = edit->text().toUInt(&isNumber, 16);
    if (edit->text().isEmpty() || !edit->hasAcceptableInput() || !isNumber)
        return;
    // The digits can hold more than the bit count: 5 bits allow two digits, so "ff" becomes 0x1f.
    // The text itself is not rewritten, which leaves the cursor in place.
    const uint value = typed & valueMask();
    setValueInBoxes(column, value);
    Q_EMIT valueChanged(column, value);
}

void GBitEditor::setValueInBoxes(int column, uint value)
{
    const QList<QCheckBox *> &boxes = bitBoxes.at(column);
    // Bits above the last box are dropped here.
    for (int bit = 0; bit < boxes.size(); ++bit)
        boxes.at(bit)->setCheckState(value >> bit & 1u ? Qt::Checked : Qt::Unchecked);
}

uint GBitEditor::getValueFromBoxes(int column)
{
    uint value = 0;
    const QList<QCheckBox *> &boxes = bitBoxes.at(column);
    for (int bit = 0; bit < boxes.size(); ++bit) {
        if (boxes.at(bit)->checkState() == Qt::Checked)
            value |= 1u << bit;
    }
    return value;
}

void GBitEditor::buildNameColumn()
{
    auto *caption = new QLabel(tr("Bit's name"), this);
    grid->addWidget(caption, 0, 0);
    headerLabels.append(caption);
    for (int bit = 0; bit < bits; ++bit) {
        auto *nameEdit = new QLineEdit(this);
        nameEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        grid->addWidget(nameEdit, bit + 1, 0);
        bitNameEdits.append(nameEdit);
        connect(nameEdit, &QLineEdit::textEdited, this, &GBitEditor::labelEdited);
    }
}

void GBitEditor::buildRow(int row, const QString &name)
{
    // Column 0 holds the names. With 8 bits the boxes fill grid rows 1 to 8, the hex field is in
    // row 10 and the buttons are in rows 12 to 14.
    const int column = row + 1;
    auto *header = new QLabel(this);
    // Row names are the display names from an exporter's file.
    header->setTextFormat(Qt::PlainText);
    // Its text's width is the least its column may get.
    header->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    grid->addWidget(header, 0, column, Qt::AlignHCenter | Qt::AlignBottom);
    headerLabels.append(header);
    grid->setColumnStretch(column, rowColumnStretch);

    QList<QCheckBox *> boxes;
    for (int bit = 0; bit < bits; ++bit) {
        auto *box = new QCheckBox(this);
        placeInRow(box, bit + 1, column, Qt::AlignHCenter | Qt::AlignBottom);
        connect(box, &QCheckBox::clicked, this, [this, row] { bitChanged(row); });
        boxes.append(box);
    }
    bitBoxes.append(boxes);

    grid->addWidget(new QLabel(QStringLiteral("value (hex)"), this), bits + 2, 0);
    auto *hex = new QLineEdit(this);
    const QString digits = QStringLiteral("[0-9a-fA-F]{0,%1}").arg(hexDigits());
    hex->setValidator(new QRegularExpressionValidator(QRegularExpression(digits), hex));
    // Its digits always fill it: dropped text has no room, so it refuses it.
    hex->setAcceptDrops(false);
    const QFontMetrics metrics = hex->fontMetrics();
    // Four digits stand for 16 bits, so the width scales by bits / 16. Multiplying first keeps the
    // integer division from giving 0 below 16 bits: 8 bits and a 28 pixel sample give 14, plus the
    // frame 20.
    hex->setMinimumWidth(bits * metrics.horizontalAdvance(QStringLiteral("ffff")) / 16
                         + hexEditFrame);
    hex->setMaximumWidth(bits * metrics.horizontalAdvance(QStringLiteral("DDDD")) / 16
                         + hexEditFrame);
    hex->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    placeInRow(hex, bits + 2, column);
    connect(hex, &QLineEdit::textEdited, this, [this, row] { lineEditChanged(row); });
    hexEdits.append(hex);

    const QString ids = QStringLiteral("Bits.") + (name.isEmpty() ? QString::number(row + 1) : name)
        + QLatin1Char('.');
    addButton(ids + QLatin1String("All"), tr("All"), bits + 4, row, &GBitEditor::allButtonPressed);
    addButton(ids + QLatin1String("None"), tr("None"), bits + 5, row,
              &GBitEditor::noneButtonPressed);
    addButton(ids + QLatin1String("Invert"), tr("Inv."), bits + 6, row,
              &GBitEditor::inverseButtonPressed);
}

void GBitEditor::placeInRow(QWidget *widget, int gridRow, int gridColumn, Qt::Alignment alignment)
{
    grid->addWidget(widget, gridRow, gridColumn, alignment);
    // The left neighbour must be in the grid by now, so rows are built from left to right; an
    // empty cell is skipped.
    QLayoutItem *left = grid->itemAtPosition(gridRow, gridColumn - 1);
    if (left && left->widget())
        left->widget()->stackUnder(widget);
}

// A command, so that a hex value still typed ends as its own step before
// the button rewrites the row.
void GBitEditor::addButton(const QString &id, const QString &text, int gridRow, int row,
                           void (GBitEditor::*pressed)(int))
{
    auto *button = new QToolButton(this);
    auto *command = new GAction(text, button);
    command->setObjectName(id);
    button->setDefaultAction(command);
    button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    placeInRow(button, gridRow, row + 1);
    // Slots run in the order connected, and GAction connects its gate in its constructor, so the
    // open edit ends before this one changes the row.
    connect(command, &QAction::triggered, this, [this, row, pressed] { (this->*pressed)(row); });
}

int GBitEditor::hexDigits() const
{
    // Rounds up: 5 bits need (5 + 3) / 4 = 2 digits.
    return (bits + bitsPerHexDigit - 1) / bitsPerHexDigit;
}

QString GBitEditor::hexText(uint value) const
{
    // The width is a minimum: with 8 bits, 10 reads "0a", while 0x1ff keeps its three digits.
    return QStringLiteral("%1").arg(value, hexDigits(), 16, QLatin1Char('0'));
}
