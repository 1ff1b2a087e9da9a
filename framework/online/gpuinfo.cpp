/*
 * Turns a driver's three identification strings into a GpuInfo value, packing the version into one
 * number and finding software renderers by name. The memory figures are not set here and keep
 * their defaults until the caller fills them. Equality covers the memory figures too, so a change
 * in available memory alone makes two infos differ.
 */
#include "gpuinfo.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace {

// Renderer names of the rasterisers that run on the processor.
const QStringList softwareRenderers {QStringLiteral("llvmpipe"), QStringLiteral("softpipe"),
                                     QStringLiteral("swrast"),
                                     QStringLiteral("software rasterizer")};

// The first pair of numbers wins, so "4.6.0 NVIDIA 535.54" gives 4 * 100 + 6 = 406. Text without
// such a pair gives 0.
qint64 versionNumber(const QString &version)
{
    // "4.6.0 NVIDIA 535.54", "3.2 Mesa 22.3.6", "OpenGL ES 3.2 Mesa 22.3.6".
    static const QRegularExpression majorMinor(QStringLiteral("(\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = majorMinor.match(version);
    if (!match.hasMatch())
        return 0;
    return match.captured(1).toLongLong() * 100 + match.captured(2).toLongLong();
}

} // namespace

void GpuInfo::registerMetaType()
{
    qRegisterMetaType<GpuInfo>("GpuInfo");
}

GpuInfo GpuInfo::fromOpenGLStrings(const QString &vendor, const QString &renderer,
                                   const QString &version)
{
    GpuInfo info;
    // One of the two strings is enough for a valid info.
    if (vendor.isEmpty() && renderer.isEmpty())
        return info;
    info.valid = true;
    info.vendor = vendor;
    info.renderer = renderer;
    info.openGLVersion = versionNumber(version);
    info.softwareRendering = std::any_of(
        softwareRenderers.cbegin(), softwareRenderers.cend(),
        [&renderer](const QString &name) { return renderer.contains(name, Qt::CaseInsensitive); });
    return info;
}

bool GpuInfo::operator==(const GpuInfo &other) const
{
    return valid == other.valid && vendor == other.vendor && openGLVersion == other.openGLVersion
        && renderer == other.renderer && dedicatedMemoryKiB == other.dedicatedMemoryKiB
        && availableMemoryKiB == other.availableMemoryKiB
        && softwareRendering == other.softwareRendering;
}
