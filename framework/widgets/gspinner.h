#pragma once

#include <QList>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

// An 18 x 18 busy indicator that turns the small spinner icon in 15-degree
// steps while started. Every paint shows the next frame, whatever caused the
// paint; a stopped spinner paints nothing.
class GSpinner : public QWidget
{
    Q_OBJECT

public:
    explicit GSpinner(QWidget *parent);

    // The frame the next paint shows; -1 while stopped.
    int currentFrame() const { return m_frame; }
    int frameCount() const { return m_frames.size(); }

public Q_SLOTS:
    // Keeps the current frame when already running.
    void start();
    // Blanks the widget at once.
    void stop();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void renderFrames();

    int m_frame = -1;
    int m_spinnerSize = 18;
    QTimer m_timer;
    QList<QPixmap> m_frames;
};
