#pragma once

#include <QImage>
#include <QSize>

// Merges the alpha channels of a body's frames into one image for tracing:
// the intersection keeps each pixel's smallest alpha, the union its largest.
// Frames of another size touch only the pixels both images have. A size
// that is empty or beyond what the image loader would read builds nothing,
// so a project file cannot make the editor allocate gigabytes.
class FrameCombiner
{
public:
    // The trace modes of the tracer's frame mode box.
    enum Mode { SingleFrame = 0, Intersection = 1, Union = 2 };

    FrameCombiner(const QSize &size, Mode mode);

    // Alphas below the threshold count as 0.
    void addFrame(const QImage &frame, int alphaThreshold);
    // A null image when the size was refused.
    QImage image() const { return m_image; }

    static bool isAcceptableSize(const QSize &size);

private:
    Mode m_mode;
    QImage m_image;
};
