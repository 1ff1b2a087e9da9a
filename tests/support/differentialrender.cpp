/*
 * Renders a case by two routes, the Publisher and PlainTemplateRender, and reports where their
 * results part. The constructor sets up a temporary exporter folder and loads the exporter from
 * it; prepare then writes the case's templates there and fills a document, before either route
 * runs. The folder is shared between cases, so one object handles one case at a time. An Error
 * from either route becomes text in its Outcome, so that failures can be compared as output is.
 */
#include "differentialrender.h"

#include "caseproject.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "madevalues.h"
#include "plaintemplaterender.h"
#include "projectfilewriter.h"
#include "publisher.h"
#include "workertemplatedata.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

const QString exporterXml = QStringLiteral(
    "<exporter><name>differential</name><template>t.txt</template>"
    "<yAxisDirection>up</yAxisDirection><origin><type>anchorpoint</type></origin>"
    "<physicsEngine>generic</physicsEngine>"
    "<global><parameter><name>ptm</name><type>float</type><default>32</default></parameter>"
    "</global><body>"
    "<parameter><name>kind</name><type>enum</type><values><value><name>dynamic</name></value>"
    "<value><name>static</name></value></values><default>dynamic</default></parameter>"
    "<parameter><name>bullet</name><type>bool</type><default>true</default></parameter>"
    "<parameter><name>damping</name><type>float</type><default>0.25</default></parameter>"
    "</body><fixture>"
    "<parameter><name>density</name><type>float</type><default>1.5</default></parameter>"
    "<parameter><name>sensor</name><type>bool</type><default>false</default></parameter>"
    "</fixture></exporter>");
// Of each outcome around where they part.
const int shownCharacters = 300;

bool write(const QString &path, const QByteArray &bytes)
{
    // A failed or short write gives a count other than the size; empty bytes succeed with 0.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        && file.write(bytes) == bytes.size();
}

QString shown(const DifferentialRender::Outcome &outcome, int from)
{
    if (!outcome.error.isEmpty())
        return QStringLiteral("failed: ") + outcome.error;
    return QStringLiteral("%1 bytes, from byte %2: %3")
        .arg(outcome.text.size())
        .arg(from)
        .arg(QString::fromUtf8(outcome.text.mid(from, shownCharacters)));
}

// Empty when the two agree.
QString parting(const DifferentialRender::Outcome &fast, const DifferentialRender::Outcome &plain)
{
    if (fast.error.isEmpty() && plain.error.isEmpty() && fast.text == plain.text)
        return QString();
    // Two failures agree when the published message contains the plain one, so the publisher may
    // add words around it. The reverse does not count.
    if (!fast.error.isEmpty() && !plain.error.isEmpty() && fast.error.contains(plain.error))
        return QString();
    int from = 0;
    while (from < fast.text.size() && from < plain.text.size()
           && fast.text.at(from) == plain.text.at(from))
        ++from;
    // Steps back to show what led up to the difference: one at byte 100 is shown from 60, one at
    // byte 12 from the start.
    from = std::max(0, from - 40);
    // Both texts go in through a single arg call, so a %1 or %2 within rendered output is not
    // taken for a place to fill.
    return QStringLiteral("published: %1\nplain:     %2")
        .arg(shown(fast, from), shown(plain, from));
}

} // namespace

DifferentialRender::DifferentialRender(const QString &countLibrary)
    : m_folder(m_exporterParent.filePath(QStringLiteral("differential")))
{
    const QString plugins = m_folder + QStringLiteral("/grantlee/5.2");
    QFile library(countLibrary);
    // The order matters: the folders must exist before the copy and the writes, and t.txt, which
    // the description names, is there before the exporter is loaded.
    if (!QDir().mkpath(plugins) || !library.copy(plugins + QStringLiteral("/countlib.so"))
        || !write(m_folder + QStringLiteral("/exporter.xml"), exporterXml.toUtf8())
        || !write(m_folder + QStringLiteral("/t.txt"), QByteArray())) {
        m_setUpFailure = QStringLiteral("cannot write the exporter's folder %1").arg(m_folder);
        return;
    }
    try {
        m_exporter = ExporterLoader().load(m_folder);
    } catch (const Error &error) {
        // The constructor does not throw an Error on; m_exporter stays unset and m_setUpFailure
        // holds the reason.
        m_setUpFailure = error.toString();
    }
}

DifferentialRender::~DifferentialRender() = default;

void DifferentialRender::writeTemplates(const RenderCase &renderCase)
{
    // Templates of the case before must go, or a name the new case lacks would still be found in
    // the folder.
    for (const QString &name : qAsConst(m_written))
        QFile::remove(m_folder + QLatin1Char('/') + name);
    m_written = renderCase.templates.keys();
    for (auto it = renderCase.templates.begin(); it != renderCase.templates.end(); ++it)
        write(m_folder + QLatin1Char('/') + it.key(), it.value().toUtf8());
}

DifferentialRender::Outcome DifferentialRender::published(const ElementListModel &document) const
{
    const QString target = m_output.filePath(QStringLiteral("out.txt"));
    // Without this, a publish that wrote nothing would be read as the output of an earlier run.
    QFile::remove(target);
    try {
        Publisher::publish(target, &document);
    } catch (const Error &error) {
        return {QByteArray(), error.toString()};
    }
    QFile file(target);
    if (!file.open(QIODevice::ReadOnly))
        return {QByteArray(), QStringLiteral("the published file cannot be read")};
    return {file.readAll(), QString()};
}

DifferentialRender::Outcome DifferentialRender::plain(const ElementListModel &document) const
{
    try {
        const PlainTemplateRender::Rendered rendered = PlainTemplateRender::render(
            m_folder, RenderCase::rendered, documentTemplateData(&document));
        // Turned into UTF-8 bytes, to be compared with the published file byte for byte.
        return {rendered.text.toUtf8(), rendered.error};
    } catch (const Error &error) {
        return {QByteArray(), error.toString()};
    }
}

DifferentialRender::Comparison DifferentialRender::compare(const RenderCase &renderCase, int runs)
{
    ElementListModel document;
    prepare(renderCase, &document);
    // The plain render is made once and every run is held against it, so a difference that shows
    // in only some runs is caught given enough of them. The first one found ends the comparison.
    const Outcome meant = plain(document);
    for (int run = 1; run <= runs; ++run) {
        const QString parted = parting(published(document), meant);
        if (!parted.isEmpty())
            return {QStringLiteral("run %1 of %2 parts from the plain render\n%3\n--- case\n%4")
                        .arg(run)
                        .arg(runs)
                        .arg(parted, QString::fromUtf8(renderCase.text())),
                    meant.error};
    }
    // An empty first part means that the two agree. The plain error goes along, so that a caller
    // can tell agreeing on a failure from agreeing on a text.
    return {QString(), meant.error};
}

void DifferentialRender::prepare(const RenderCase &renderCase, ElementListModel *document)
{
    // Expects a new document, since fill appends its bodies to whatever is there.
    writeTemplates(renderCase);
    document->setExporter(m_exporter.get());
    CaseProject::fill(document, renderCase);
}

QString DifferentialRender::publishFailure(const RenderCase &renderCase)
{
    ElementListModel document;
    prepare(renderCase, &document);
    // Empty when publishing succeeded and its file could be read.
    return published(document).error;
}

bool DifferentialRender::writeProject(const RenderCase &renderCase, const QString &projectPath,
                                      const QString &target)
{
    ElementListModel document;
    prepare(renderCase, &document);
    // Nothing is rendered here: the target is only recorded in the document before the project is
    // written.
    document.setExportFileNameDirect(madePath(target));
    return ProjectFileWriter().writeFile(projectPath, &document);
}
