#pragma once

#include <QWidget>

class OwnResourcesDocument;
class QTextDocument;

// A word-wrapped label for rich text from outside the program: it shows
// formatting and links but loads no resource except the program's own, which
// a QLabel cannot be told.
class RichTextLabel : public QWidget
{
    Q_OBJECT

public:
    RichTextLabel(const QString &text, QWidget *parent);

    QString text() const;
    QTextDocument *document() const;

    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void linkActivated(const QString &link);

protected:
    void changeEvent(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QString anchorAt(const QPoint &position) const;
    int marginsWidth() const;
    int marginsHeight() const;

    QString m_text;
    OwnResourcesDocument *m_document;
    QString m_pressedAnchor;
};
