/*
 * Compares the width that the texts of visible labels and combo boxes need with the width they
 * have, and describes those that fall short. clippedTexts walks the widgets and passes each label
 * or combo box to its check, which appends to one shared list. Widths are read from the widgets as
 * they stand, so the window must be shown and laid out first.
 */
#include "clippedtexts.h"

#include "elidedlabel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QStyleOptionComboBox>
#include <QTextDocument>

#include <cmath>

namespace {

// QLineEdit keeps this much room on each side of its text.
constexpr int lineEditTextMargin = 2;
// QComboBox draws its label one pixel in from each side, and its icon that
// far before the text.
constexpr int comboLabelInset = 1;
constexpr int comboIconGap = 4;

QString described(const QWidget *widget, const QString &text, int needed, int available)
{
    return QStringLiteral("%1 %2: %3 (needs %4, has %5)")
        .arg(QLatin1String(widget->metaObject()->className()), widget->objectName(), text)
        .arg(needed)
        .arg(available);
}

// A label's text without the mnemonic marks it shows as underlines.
QString shownLabelText(const QLabel *label)
{
    QString text = label->text();
    // QLabel reads & as a mnemonic mark only when it has a buddy. Doubled marks are set aside as
    // \x01 while single ones are removed: "&Cut && paste" becomes "Cut & paste".
    if (label->buddy())
        text.replace(QLatin1String("&&"), QLatin1String("\x01"))
            .remove(QLatin1Char('&'))
            .replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

// Qt sizes labels by the glyphs' advances and combo boxes by their ink, and
// each may round a pixel below the other; a text is cut only when it needs
// more room by both.
int textWidth(const QFontMetrics &metrics, const QString &line)
{
    if (line.isEmpty())
        return 0;
    // right() + 1 is where the ink ends, measured from the text's origin, so space before the
    // first glyph counts.
    return qMin(metrics.horizontalAdvance(line), metrics.boundingRect(line).right() + 1);
}

int plainTextWidth(const QFontMetrics &metrics, const QString &text)
{
    int widest = 0;
    // Font metrics do not break a line at a newline, so each line is measured alone and the widest
    // one decides.
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = qMax(widest, textWidth(metrics, line));
    return widest;
}

int labelTextWidth(const QLabel *label)
{
    const QString text = shownLabelText(label);
    const bool rich = label->textFormat() == Qt::RichText
        || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(text));
    if (!rich)
        return plainTextWidth(label->fontMetrics(), text);
    QTextDocument document;
    document.setDefaultFont(label->font());
    // The document's default margin would otherwise be added to the width and report texts that
    // fit.
    document.setDocumentMargin(0);
    document.setHtml(text);
    return int(std::ceil(document.idealWidth()));
}

void checkLabel(const QLabel *label, QStringList &clipped)
{
    if (label->wordWrap() || label->text().isEmpty() || qobject_cast<const ElidedLabel *>(label))
        return;
    const int needed = labelTextWidth(label);
    // contentsRect still includes the label's margin, which is taken off on both sides.
    const int available = label->contentsRect().width() - 2 * label->margin();
    if (needed > available)
        clipped << described(label, label->text(), needed, available);
}

void checkComboBox(const QComboBox *box, QStringList &clipped)
{
    const QFontMetrics metrics = box->fontMetrics();
    if (const QLineEdit *edit = box->lineEdit()) {
        const QMargins margins = edit->textMargins();
        const int available
            = edit->width() - margins.left() - margins.right() - 2 * lineEditTextMargin;
        const int needed = textWidth(metrics, edit->text());
        if (needed > available)
            clipped << described(box, edit->text(), needed, available);
        return;
    }
    // QComboBox fills its own style option in a protected method, so the parts needed here are set
    // by hand.
    QStyleOptionComboBox option;
    option.initFrom(box);
    option.editable = false;
    option.frame = box->hasFrame();
    const QRect field = box->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                     QStyle::SC_ComboBoxEditField, box);
    for (int i = 0; i < box->count(); ++i) {
        const QString text = box->itemText(i);
        int available = field.width() - 2 * comboLabelInset;
        // A field 120 wide leaves 118 inside the insets, and 98 beside an icon 16 wide.
        if (!box->itemIcon(i).isNull())
            available -= box->iconSize().width() + comboIconGap;
        const int needed = textWidth(metrics, text);
        if (needed > available)
            clipped << described(box, text, needed, available);
    }
}

} // namespace

QStringList clippedTexts(const QWidget *root)
{
    // findChildren leaves out root itself, so it is put in first.
    QList<const QWidget *> widgets {root};
    for (const QWidget *child : root->findChildren<QWidget *>())
        widgets << child;
    QStringList clipped;
    for (const QWidget *widget : qAsConst(widgets)) {
        // Also false for a widget whose parent is hidden, so a window never shown gives an empty
        // list.
        if (!widget->isVisible())
            continue;
        if (const auto *label = qobject_cast<const QLabel *>(widget))
            checkLabel(label, clipped);
        else if (const auto *box = qobject_cast<const QComboBox *>(widget))
            checkComboBox(box, clipped);
    }
    return clipped;
}
