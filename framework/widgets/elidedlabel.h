#pragma once

#include <QLabel>

// A one-line label that shortens its text with an ellipsis when it does not
// fit, and then offers the whole text as a tool tip. With Qt::ElideNone it is
// a plain QLabel. Runs of white space, line breaks included, show as one
// blank; the label's alignment is not used.
class ElidedLabel : public QLabel
{
    Q_OBJECT

public:
    ElidedLabel(const QString &text, QWidget *parent, Qt::TextElideMode elideMode);

    QSize sizeHint() const override;
    // The text may shrink to 100 pixels.
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QSize hintForTextWidth(int textWidth) const;

    QString m_lastText;
    bool m_lastElided = false;
    Qt::TextElideMode m_elideMode;
};

// The text broken at blanks into lines of at most maxLength word characters
// (blanks not counted); line breaks already in it are kept. A text shorter
// than maxLength comes back unchanged; a longer word is never split.
QString wrapText(const QString &text, int maxLength);
