#pragma once

#include <QWidget>

class QTextBrowser;
class QTextDocument;
class QUrl;

// A word-wrapped label for rich text from outside the program: it shows
// formatting, its text can be selected and its links followed by mouse and
// keyboard, like a label's, but it loads no resource except the program's
// own, which a QLabel cannot be told; the markup is written anew by
// OutsideMarkup within a label's limits. The text sits in a browser that fills
// the contents rectangle, as tall as its text and never scrolling, on its
// parent's background; the themes give text and window text one colour.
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
    // The link as the text names it.
    void linkActivated(const QString &link);

protected:
    bool event(QEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void announceLink(const QUrl &link);
    int marginsWidth() const;
    int marginsHeight() const;

    QString m_text;
    QTextBrowser *m_browser;
};
