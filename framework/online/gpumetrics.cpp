/*
 * Creates a short-lived OpenGL context on an offscreen surface, reads the driver's strings and,
 * where the extension exists, its memory figures. Each gather repeats the whole query and replaces
 * the previous result, even when the new one is invalid.
 */
#include "gpumetrics.h"

#include <QDateTime>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

namespace {

// GL_NVX_gpu_memory_info, reported in KiB.
constexpr GLenum dedicatedVideoMemoryNvx = 0x9047;
constexpr GLenum currentAvailableVideoMemoryNvx = 0x9049;

QString glString(QOpenGLFunctions *functions, GLenum name)
{
    // A null answer becomes an empty string, which fromOpenGLStrings can then judge.
    return QString::fromUtf8(reinterpret_cast<const char *>(functions->glGetString(name)));
}

} // namespace

GpuMetrics::GpuMetrics(QObject *parent) : QObject(parent)
{
    GpuInfo::registerMetaType();
}

GpuMetrics::~GpuMetrics() = default;

void GpuMetrics::gather()
{
    // Result and time are stored before the signal, so a directly connected slot already reads the
    // new values.
    m_info = askOpenGL();
    m_gatheredAt = QDateTime::currentMSecsSinceEpoch();
    Q_EMIT gpuInfoAvailable(m_info);
}

GpuInfo GpuMetrics::askOpenGL()
{
    QOpenGLContext context;
    if (!context.create())
        return GpuInfo();
    QOffscreenSurface surface;
    // The surface takes the format the context really got, as makeCurrent needs the two to be
    // compatible.
    surface.setFormat(context.format());
    surface.create();
    if (!surface.isValid() || !context.makeCurrent(&surface))
        return GpuInfo();

    QOpenGLFunctions *functions = context.functions();
    GpuInfo info = GpuInfo::fromOpenGLStrings(glString(functions, GL_VENDOR),
                                              glString(functions, GL_RENDERER),
                                              glString(functions, GL_VERSION));
    if (context.hasExtension(QByteArrayLiteral("GL_NVX_gpu_memory_info"))) {
        GLint kibibytes = 0;
        functions->glGetIntegerv(dedicatedVideoMemoryNvx, &kibibytes);
        info.dedicatedMemoryKiB = kibibytes;
        functions->glGetIntegerv(currentAvailableVideoMemoryNvx, &kibibytes);
        info.availableMemoryKiB = kibibytes;
    }
    // Released while both still exist; the surface, declared last, is destroyed before the
    // context.
    context.doneCurrent();
    return info;
}
