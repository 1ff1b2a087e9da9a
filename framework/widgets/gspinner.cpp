/*
 * Plays a ring of pictures turned in advance. The constructor renders them once, start rewinds to
 * the first and runs the timer, and each timeout repaints the widget. paintEvent draws the current
 * picture and moves the index on; an index of -1 stands for the stopped state.
 */
#include "gspinner.h"

#include "brvicons.h"
#include "gsvgpixmap.h"

#include <QPainter>

namespace {

// 360 / 15 gives 24 frames; at 33 ms each a turn takes about 0.8 seconds.
constexpr int stepDegrees = 15;
constexpr int fullTurnDegrees = 360;
constexpr int frameIntervalMilliseconds = 33;

} // namespace

GSpinner::GSpinner(QWidget *parent) : QWidget(parent)
{
    setMinimumSize(m_spinnerSize, m_spinnerSize);
    setMaximumSize(m_spinnerSize, m_spinnerSize);
    renderFrames();
    connect(&m_timer, &QTimer::timeout, this, qOverload<>(&QWidget::repaint));
}

void GSpinner::start()
{
    if (m_timer.isActive())
        return;
    m_frame = 0;
    m_timer.start(frameIntervalMilliseconds);
}

void GSpinner::stop()
{
    m_timer.stop();
    // Set before the repaint, which then draws no frame.
    m_frame = -1;
    repaint();
}

void GSpinner::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (m_frame == -1)
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_frames.at(m_frame));
    m_frame = (m_frame + 1) % m_frames.size();
}

// Each frame is drawn at twice the size and then halved, which keeps the
// turned edges smooth.
void GSpinner::renderFrames()
{
    initBrvIcons();
    const GSvgPixmap source(iconSmallSpinner18, QSize(2 * m_spinnerSize, 2 * m_spinnerSize));
    QPixmap canvas = source;
    // Half the side in logical pixels, the painter's unit: at ratio 2 the canvas is 72 pixels wide
    // and half is 18.
    const int half = int(canvas.width() / canvas.devicePixelRatio()) / 2;
    for (int angle = 0; angle < fullTurnDegrees; angle += stepDegrees) {
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
            painter.translate(half, half);
            painter.rotate(angle);
            painter.drawPixmap(-half, -half, source);
        }
        QPixmap frame = canvas.scaled(canvas.width() / 2, canvas.height() / 2,
                                      Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // At ratio 2 the 36 pixels left after halving then cover 18 logical ones.
        frame.setDevicePixelRatio(canvas.devicePixelRatio());
        m_frames.append(frame);
    }
}
