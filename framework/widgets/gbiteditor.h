#pragma once

#include <QList>
#include <QStringList>
#include <QWidget>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;

// Edits unsigned bit fields of one width side by side: per value row a
// column of check boxes (bit 0 on top), a hex field and All, None and Inv.
// buttons, each a command; the bit names in the first column are shared by
// all rows. A row's commands are "Bits.<row>.All", ".None" and ".Invert",
// where <row> is the name the row is added with, or its number from 1, so
// that each row's buttons are commands of their own.
//
// What the editor produces itself (All, Inv., typed text) stays within the
// bit count, and the hex field takes at most one digit per four bits. Values
// handed in through setValue are shown and announced as given, bits above
// the count included.
class GBitEditor : public QWidget
{
    Q_OBJECT

public:
    GBitEditor(QWidget *parent, int initialRows, int bitCount);

    // The name tells the row's commands apart; it must be unique in the
    // window.
    void addRow(const QString &name = QString());
    void setRowLabel(int row, const QString &text);
    // Missing names read "bit_<index>"; extra names are ignored. A field that
    // shows its name already is left alone, cursor and all.
    void setLabels(const QStringList &labels);
    // Does nothing when the boxes already show the value.
    void setValue(int row, uint value);

    // Stores the count only: it holds for the values the editor produces
    // and for rows added later, while the rows and names already built keep
    // their widgets. A count outside 0 to 32 is ignored.
    void setBitCount(int bitCount);

    int rowCount() const { return rows; }
    int bitCount() const { return bits; }
    // The largest value of bitCount bits.
    uint valueMask() const;
    QLineEdit *hexEdit(int row) const { return hexEdits.at(row); }
    QCheckBox *bitBox(int row, int bit) const { return bitBoxes.at(row).at(bit); }
    QLineEdit *bitNameEdit(int bit) const { return bitNameEdits.at(bit); }

Q_SIGNALS:
    void valueChanged(int column, uint value);
    void labelsChanged(const QStringList &labels);

public Q_SLOTS:
    void allButtonPressed(int column);
    void noneButtonPressed(int column);
    void inverseButtonPressed(int column);
    void bitChanged(int column);
    void labelEdited();
    // Takes non-empty valid text only; an emptied field keeps the boxes.
    void lineEditChanged(int column);
    // Sets the boxes without announcing anything.
    void setValueInBoxes(int column, uint value);
    uint getValueFromBoxes(int column);

private:
    void buildNameColumn();
    void buildRow(int row, const QString &name);
    // Puts the widget at the cell and stacks it above its left neighbour.
    void placeInRow(QWidget *widget, int gridRow, int gridColumn,
                    Qt::Alignment alignment = Qt::Alignment());
    void addButton(const QString &id, const QString &text, int gridRow, int row,
                   void (GBitEditor::*pressed)(int));
    int hexDigits() const;
    QString hexText(uint value) const;

    QGridLayout *grid;
    int rows;
    int bits;
    QList<QLabel *> headerLabels;
    QList<QLineEdit *> bitNameEdits;
    QList<QList<QCheckBox *>> bitBoxes;
    QList<QLineEdit *> hexEdits;
};
