#pragma once

#include <QColor>
#include <QToolButton>

// A tool button showing a colour swatch; a click lets the user pick another
// colour in the colour dialog. It announces nothing: owners read color()
// when they need it. A cancelled dialog keeps the colour.
class GColorButton : public QToolButton
{
public:
    explicit GColorButton(QWidget *parent);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Runs the modal colour dialog.
    void chooseColor();

protected:
    // The swatch only, 2 pixels inside the edges; no bevel, no text.
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
};
