#pragma once

#include "gpuinfo.h"

#include <QObject>

// Gathers the GPU facts from the platform's OpenGL on a context without a
// window and announces them. A machine or platform plugin without OpenGL
// gets an invalid info, announced all the same. GUI thread only.
class GpuMetrics : public QObject
{
    Q_OBJECT

public:
    explicit GpuMetrics(QObject *parent = nullptr);
    ~GpuMetrics() override;

    // Asks the driver once more and emits gpuInfoAvailable with the answer.
    void gather();

    GpuInfo gpuInfo() const { return m_info; }
    // Milliseconds since the Unix epoch of the last gather; 0 before.
    qint64 gatheredAt() const { return m_gatheredAt; }

Q_SIGNALS:
    void gpuInfoAvailable(GpuInfo info);

private:
    static GpuInfo askOpenGL();

    qint64 m_gatheredAt = 0;
    GpuInfo m_info;
};
