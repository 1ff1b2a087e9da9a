#pragma once

#include <QIcon>
#include <QWidget>

// Paints one icon scaled to the whole widget; an empty icon paints nothing.
class GIconWidget : public QWidget
{
    Q_OBJECT

public:
    explicit GIconWidget(QWidget *parent);

    QIcon icon() const { return m_icon; }
    void setIcon(const QIcon &icon);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QIcon m_icon;
};
