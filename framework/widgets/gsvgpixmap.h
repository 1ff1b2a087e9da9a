#pragma once

#include <QPixmap>
#include <QSize>
#include <QString>

class QSvgRenderer;

// A pixmap rendered from an SVG file at the application's pixel density: it
// measures the requested size in logical pixels and is sharp on high-density
// screens. The SVG's own colours are kept (not themed). A missing or broken
// file gives a transparent pixmap of the requested size.
class GSvgPixmap : public QPixmap
{
public:
    // At the SVG's own default size.
    explicit GSvgPixmap(const QString &path);
    GSvgPixmap(const QString &path, const QSize &size);

private:
    void render(const QString &path, QSvgRenderer &renderer, const QSize &size);
};
