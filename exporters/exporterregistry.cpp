#include "exporterregistry.h"

#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "globalsettings.h"
#include "standarderrorreporter.h"

#include <QDir>
#include <algorithm>

namespace {

const StandardErrorReporter standardErrorReporter;

} // namespace

ExporterRegistry *ExporterRegistry::instance()
{
    static ExporterRegistry registry;
    return &registry;
}

ExporterRegistry::ExporterRegistry() : m_reporter(&standardErrorReporter)
{
    qRegisterMetaType<Exporter *>();
    qRegisterMetaType<QList<GenericParameter *>>();
}

ExporterRegistry::~ExporterRegistry() = default;

void ExporterRegistry::loadAll()
{
    loadFolder(QCoreApplication::applicationDirPath() + QLatin1String("/../../share/veltrane")
               + QLatin1String("/exporters"));

    const QString customPath
        = GlobalSettings().value(QStringLiteral("customExporterPath"), QVariant()).toString();
    if (!customPath.isEmpty())
        loadFolder(customPath);

    if (m_exporters.isEmpty())
        throw Error(tr("No exporters found. Please try to reinstall Veltrane."), QString(), -1);
}

void ExporterRegistry::loadFolder(const QString &path)
{
    const QFileInfoList folders = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QFileInfo &folder : folders) {
        try {
            std::unique_ptr<Exporter> exporter = ExporterLoader().load(folder.absoluteFilePath());
            m_loaded.push_back(std::move(exporter));
            m_exporters.insert(m_loaded.back()->name(), m_loaded.back().get());
        } catch (const Error &error) {
            reportBrokenExporter(folder.baseName(), error);
            return;
        }
    }
}

Exporter *ExporterRegistry::find(const QString &name) const
{
    QStringList names = m_exporters.keys();
    std::sort(names.begin(), names.end());
    for (const QString &key : qAsConst(names)) {
        Exporter *exporter = m_exporters.value(key);
        if (exporter->name() == name || exporter->aliases().contains(name))
            return exporter;
    }
    throw ErrorDoesNotExist(
        tr("File was created using unknown exporter %1. Please install this exporter.").arg(name));
}

void ExporterRegistry::setReporter(const ProblemReporter *reporter)
{
    m_reporter = reporter ? reporter : &standardErrorReporter;
}

void ExporterRegistry::reportBrokenExporter(const QString &folderName, const Error &error) const
{
    m_reporter->reportProblem(
            tr("Error"), tr("Failed to load exporter '%1':\n%2").arg(folderName, error.toString()));
}
