#pragma once

#include <QAbstractButton>

// A flat, text-only button with an optional link look. The text starts at
// the indent; margin and indent widen the size hint, margin also heightens it.
class GTextButton : public QAbstractButton
{
public:
    explicit GTextButton(QWidget *parent);
    GTextButton(const QString &text, QWidget *parent);

    void setText(const QString &text);
    void setAlignment(int alignment);
    void setMargin(int margin);
    // Does not repaint: callers set it while painting.
    void setIndent(int indent);
    // There is no way back to the plain look.
    void setLinkStyle();

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    int alignment = Qt::AlignCenter;
    bool linkStyle = false;
    int margin = 2;
    int indent = 0;
};
