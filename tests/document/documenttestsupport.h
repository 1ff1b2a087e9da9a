#pragma once

#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "observer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <memory>

// Exporters, images and observers for the document tests.
namespace DocumentTestSupport {

struct ExporterSettings
{
    bool yDown = false;
    bool fixedOrigin = false;
    QPointF originRel;
    QPointF defaultAnchorRel;
    QString orientation; // "cw", "ccw" or empty
};

// One parameter per scope: global "ptm_ratio" (32.0), body "type"
// ("dynamic"), fixture "density" (1.0) and collision "groupIndex" (0).
inline std::unique_ptr<Exporter> makeExporter(const QString &parent, const QString &name,
                                              const ExporterSettings &settings = {})
{
    const auto number = [](double value) { return QString::number(value, 'g', 17); };
    QString elements = QStringLiteral("<name>%1</name><displayName>%1 display</displayName>")
                               .arg(name);
    elements += QStringLiteral("<yAxisDirection>%1</yAxisDirection>")
                        .arg(settings.yDown ? QStringLiteral("down") : QStringLiteral("up"));
    elements += QStringLiteral("<origin><type>%1</type><relX>%2</relX><relY>%3</relY></origin>")
                        .arg(settings.fixedOrigin ? QStringLiteral("fixed")
                                                  : QStringLiteral("anchorpoint"),
                             number(settings.originRel.x()), number(settings.originRel.y()));
    elements += QStringLiteral("<anchorPoint><relX>%1</relX><relY>%2</relY></anchorPoint>")
                        .arg(number(settings.defaultAnchorRel.x()),
                             number(settings.defaultAnchorRel.y()));
    if (!settings.orientation.isEmpty())
        elements += QStringLiteral("<polygonOrientation>%1</polygonOrientation>")
                            .arg(settings.orientation);
    elements += QStringLiteral(
            "<global><parameter><name>ptm_ratio</name><type>float</type>"
            "<default>32</default></parameter></global>"
            "<body><parameter><name>type</name><type>string</type>"
            "<default>dynamic</default></parameter></body>"
            "<fixture><parameter><name>density</name><type>float</type>"
            "<default>1</default></parameter></fixture>"
            "<collision><parameter><name>groupIndex</name><type>int</type>"
            "<default>0</default></parameter></collision>");
    const QString folder =
            ExporterFolder::write(parent, name, ExporterFolder::description(elements));
    return ExporterLoader().load(folder);
}

inline QString writeImage(const QString &path, const QSize &size,
                          const QColor &color = QColor(Qt::red))
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(color);
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// Counts the changes announced by the observables it was added to.
class CountingObserver : public Observer
{
public:
    void observableChanged(Observable *) override { ++changes; }
    int changes = 0;
};

} // namespace DocumentTestSupport
