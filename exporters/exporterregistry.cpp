#include "exporterregistry.h"

#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "globalsettings.h"
#include "outsidetext.h"
#include "standarderrorreporter.h"
#include "taskthreads.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <optional>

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

namespace {

// An exporter as loaded from its folder, or why it could not be.
struct Loaded
{
    QString folderName;
    std::unique_ptr<Exporter> exporter;
    std::optional<Error> failure;
};

} // namespace

// The folders are read side by side, each on a thread, and taken in order:
// reading and checking each exporter's files one after the other was most
// of what the command line did before it read the project. The first that
// fails is reported, and it and those after it are left out.
void ExporterRegistry::loadFolder(const QString &path)
{
    const QFileInfoList folders = QDir(path).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
    bool failed = false;
    TaskThreads(QThread::idealThreadCount())
        .runInOrder<Loaded>(
            folders.size(), folders.size(),
            [&folders](int index) {
                Loaded loaded;
                loaded.folderName = folders.at(index).baseName();
                try {
                    loaded.exporter = ExporterLoader().load(folders.at(index).absoluteFilePath());
                } catch (const Error &error) {
                    loaded.failure = error;
                }
                return loaded;
            },
            [this, &failed](Loaded &loaded) {
                if (failed)
                    return;
                if (loaded.failure) {
                    failed = true;
                    reportBrokenExporter(loaded.folderName, *loaded.failure);
                    return;
                }
                m_loaded.push_back(std::move(loaded.exporter));
                m_exporters.insert(m_loaded.back()->name(), m_loaded.back().get());
            });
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
    // The name comes from the project: bounded to a name on one line before
    // it goes into the sentence.
    throw ErrorDoesNotExist(
        tr("File was created using unknown exporter %1. Please install this exporter.")
            .arg(OutsideText::shown(name, OutsideText::name)));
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
