#pragma once

#include <QDialog>
#include <QPixmap>

class QLabel;
class QTextBrowser;

// The About box: the application's picture with its version printed where
// the picture leaves room for it, and the credits and legal notes.
class About : public QDialog
{
    Q_OBJECT

public:
    explicit About(QWidget *parent);
    ~About() override;

    // Where the version label stands for an application name.
    static int versionLabelX(const QString &applicationName, int fallback);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void setupUi();

    QTextBrowser *m_textBrowser = nullptr;
    QLabel *m_label = nullptr;
    QPixmap m_background;
};
