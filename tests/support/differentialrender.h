#pragma once

#include "rendercase.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

class ElementListModel;
class Exporter;

// Publishes render cases as the program does (Publisher::publish: the
// render worker's own render, its threads, its bodies made a part at a time
// and its values standing for maps) and compares the file byte for byte
// with the plain render (PlainTemplateRender) of the same templates over the
// worker's template data made whole in this process. The exporter's folder
// holds the case's templates and countlib, an exporter's own library.
class DifferentialRender
{
public:
    struct Outcome
    {
        QByteArray text;
        // Empty when the render succeeded.
        QString error;
    };

    // countLibrary is the built countlib plug-in.
    explicit DifferentialRender(const QString &countLibrary);
    ~DifferentialRender();
    DifferentialRender(const DifferentialRender &) = delete;
    DifferentialRender &operator=(const DifferentialRender &) = delete;

    // Empty when the folder and its exporter are ready; otherwise why not.
    QString setUpFailure() const { return m_setUpFailure; }
    struct Comparison
    {
        // Empty when every publish wrote what the plain render writes, or
        // failed where it fails; otherwise the case, the run and both
        // outcomes where they part.
        QString differences;
        // Why the plain render failed; empty when it rendered.
        QString plainError;
    };

    // Publishes the case runs times, stopping at the first difference.
    Comparison compare(const RenderCase &renderCase, int runs);
    // Publishes the case once, without the plain render: why the publish
    // failed, empty where it rendered. For templates the engine alone
    // cannot render without ending the process.
    QString publishFailure(const RenderCase &renderCase);

    // The folder holding the exporter's folder, to load exporters from.
    QString exportersFolder() const { return m_exporterParent.path(); }
    // Writes the case's templates and its project, publishing to target,
    // to projectPath; false when a file cannot be written.
    bool writeProject(const RenderCase &renderCase, const QString &projectPath,
                      const QString &target);

private:
    void writeTemplates(const RenderCase &renderCase);
    // The case's templates written and its project made.
    void prepare(const RenderCase &renderCase, ElementListModel *document);
    Outcome published(const ElementListModel &document) const;
    Outcome plain(const ElementListModel &document) const;

    QTemporaryDir m_exporterParent;
    QTemporaryDir m_output;
    QString m_folder;
    std::unique_ptr<Exporter> m_exporter;
    QString m_setUpFailure;
    QStringList m_written;
};
