#pragma once

#include "elementlistmodel.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "observer.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QString>
#include <QTemporaryDir>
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
    QString elements
        = QStringLiteral("<name>%1</name><displayName>%1 display</displayName>").arg(name);
    elements += QStringLiteral("<yAxisDirection>%1</yAxisDirection>")
                    .arg(settings.yDown ? QStringLiteral("down") : QStringLiteral("up"));
    elements
        += QStringLiteral("<origin><type>%1</type><relX>%2</relX><relY>%3</relY></origin>")
               .arg(settings.fixedOrigin ? QStringLiteral("fixed") : QStringLiteral("anchorpoint"),
                    number(settings.originRel.x()), number(settings.originRel.y()));
    elements
        += QStringLiteral("<anchorPoint><relX>%1</relX><relY>%2</relY></anchorPoint>")
               .arg(number(settings.defaultAnchorRel.x()), number(settings.defaultAnchorRel.y()));
    if (!settings.orientation.isEmpty())
        elements += QStringLiteral("<polygonOrientation>%1</polygonOrientation>")
                        .arg(settings.orientation);
    elements += QStringLiteral("<global><parameter><name>ptm_ratio</name><type>float</type>"
                               "<default>32</default></parameter></global>"
                               "<body><parameter><name>type</name><type>string</type>"
                               "<default>dynamic</default></parameter></body>"
                               "<fixture><parameter><name>density</name><type>float</type>"
                               "<default>1</default></parameter></fixture>"
                               "<collision><parameter><name>groupIndex</name><type>int</type>"
                               "<default>0</default></parameter></collision>");
    const QString folder
        = ExporterFolder::write(parent, name, ExporterFolder::description(elements));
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

// One exporter loaded for a whole test class and an empty document on it for
// each test function; the class calls it from initTestCase, init and cleanup.
class DocumentSetup
{
public:
    // False when the temporary folder or the exporter cannot be made.
    bool loadExporter(const QString &name)
    {
        if (!m_dir.isValid())
            return false;
        m_exporter = makeExporter(m_dir.path(), name);
        return m_exporter != nullptr;
    }

    // Replaces the document, and all it holds, with an empty one.
    ElementListModel *newDocument()
    {
        m_document = std::make_unique<ElementListModel>();
        m_document->setExporter(m_exporter.get());
        return m_document.get();
    }

    void dropDocument() { m_document.reset(); }

    // A path in the folder that lives as long as the test class.
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    QTemporaryDir m_dir;
    std::unique_ptr<Exporter> m_exporter;
    // Declared last: the document goes before the exporter it refers to.
    std::unique_ptr<ElementListModel> m_document;
};

} // namespace DocumentTestSupport
