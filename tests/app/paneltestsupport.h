#pragma once

#include "documenttestsupport.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"

#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <memory>

// Exporters with chosen parameters, documents and bodies for the panel tests.
namespace PanelTestSupport {

struct ExporterOptions
{
    QString name = QStringLiteral("test");
    QString displayName = QStringLiteral("Test");
    bool yDown = false;
    bool anchorPointEnabled = true;
    // Parameter elements per scope, written inside <global>, <body>, <fixture>.
    QString global;
    QString body;
    QString fixture;
};

// One <parameter> element from its child elements.
inline QString parameter(const QString &name, const QString &type, const QString &more = QString())
{
    return QStringLiteral("<parameter><name>%1</name><displayName>%1</displayName>"
                          "<type>%2</type>%3</parameter>")
        .arg(name, type, more);
}

class PanelFixture
{
public:
    bool isValid() const { return m_dir.isValid(); }

    Exporter *loadExporter(const ExporterOptions &options)
    {
        QString elements
            = QStringLiteral("<name>%1</name><displayName>%2</displayName>"
                             "<yAxisDirection>%3</yAxisDirection>"
                             "<anchorPoint><enabled>%4</enabled></anchorPoint>")
                  .arg(options.name.toHtmlEscaped(), options.displayName.toHtmlEscaped(),
                       options.yDown ? QStringLiteral("down") : QStringLiteral("up"),
                       options.anchorPointEnabled ? QStringLiteral("true")
                                                  : QStringLiteral("false"));
        elements += QStringLiteral("<global>%1</global><body>%2</body><fixture>%3</fixture>")
                        .arg(options.global, options.body, options.fixture);
        const QString folder
            = ExporterFolder::write(m_dir.path(), options.name + QString::number(++m_count),
                                    ExporterFolder::description(elements));
        m_exporters.push_back(ExporterLoader().load(folder));
        return m_exporters.back().get();
    }

    ElementListModel *newDocument(Exporter *exporter)
    {
        m_document = std::make_unique<ElementListModel>();
        m_document->setExporter(exporter);
        return m_document.get();
    }

    // An image file of the size in the fixture's folder.
    QString image(const QString &fileName, const QSize &size)
    {
        return DocumentTestSupport::writeImage(m_dir.filePath(fileName), size);
    }

    // A body for a new image of the size, added without an undo step.
    Element *addBody(const QString &fileName, const QSize &size)
    {
        m_document->addImageFile(image(fileName, size));
        m_document->clearUndoStack();
        m_document->setModified(false);
        return m_document->element(m_document->rowCount() - 1);
    }

    void dropDocument() { m_document.reset(); }

private:
    QTemporaryDir m_dir;
    int m_count = 0;
    std::vector<std::unique_ptr<Exporter>> m_exporters;
    // Declared last: the document goes before the exporters it refers to.
    std::unique_ptr<ElementListModel> m_document;
};

} // namespace PanelTestSupport
