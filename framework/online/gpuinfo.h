#pragma once

#include <QMetaType>
#include <QString>

// What the graphics driver tells about the GPU, for the statistics. Each
// figure keeps its "unknown" value (0, -1, empty) when the platform does not
// answer; without any OpenGL the whole info stays invalid.
struct GpuInfo
{
    // Registers the type under the name "GpuInfo"; safe to call repeatedly.
    static void registerMetaType();
    // Fills an info from the driver's vendor, renderer and version strings;
    // empty vendor and renderer give an invalid info.
    static GpuInfo fromOpenGLStrings(const QString &vendor, const QString &renderer,
                                     const QString &version);

    bool operator==(const GpuInfo &other) const;
    bool operator!=(const GpuInfo &other) const { return !(*this == other); }

    bool valid = false;
    QString vendor;
    // Major version times 100 plus minor version, e.g. 406 for 4.6.
    qint64 openGLVersion = 0;
    QString renderer;
    // Video memory in KiB where the driver reports it.
    qint64 dedicatedMemoryKiB = -1;
    qint64 availableMemoryKiB = -1;
    // The renderer is a software rasteriser, not a GPU.
    bool softwareRendering = false;
};

Q_DECLARE_METATYPE(GpuInfo)
