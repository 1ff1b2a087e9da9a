#pragma once

#include "gpropertywidget.h"

#include <QWidget>

class QLineEdit;
class QSlider;

// The abstract number input: a slider beside a narrow line edit kept in step,
// with Up/Down/PageUp/PageDown stepping in the field and a look that tells
// whether the typed text is acceptable. Leaving the field (also by Escape or
// Return) puts the current value's text back, discarding unfinished text.
//
// Deletes the validator installed on its line edit; a subclass holding its
// validator as a member detaches it first.
class GNumberEdit : public QWidget, public GPropertyWidget
{
    Q_OBJECT

public:
    explicit GNumberEdit(QWidget *parent);
    ~GNumberEdit() override;

    QLineEdit *lineEdit() const { return m_lineEdit; }
    QSlider *slider() const { return m_slider; }

    void updateStyle();
    void setSliderPositions(int count);
    void setSliderPosition(int position);
    void clear();
    void focusSlider();

    bool eventFilter(QObject *watched, QEvent *event) override;

protected Q_SLOTS:
    virtual void sliderMoved(int position) = 0;
    virtual void textEdited(const QString &text) = 0;
    virtual void updateText() = 0;
    virtual void stepUp() = 0;
    virtual void stepDown() = 0;
    virtual void pageUp() = 0;
    virtual void pageDown() = 0;

private:
    void sliderValueChanged(int position);
    void addKeyHandler(const QKeySequence &key, void (GNumberEdit::*handler)());

    QLineEdit *m_lineEdit;
    QSlider *m_slider;
    int lastSliderPosition = -1;
};
