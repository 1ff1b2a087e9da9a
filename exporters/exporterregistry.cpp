#include "exporterregistry.h"

#include "error.h"
#include "exporter.h"
#include "exporterloader.h"
#include "globalsettings.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <algorithm>
#include <cstdio>

ExporterRegistry *ExporterRegistry::instance()
{
    static ExporterRegistry registry;
    return &registry;
}

ExporterRegistry::ExporterRegistry()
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

void ExporterRegistry::reportBrokenExporter(const QString &folderName, const Error &error) const
{
    const QString text = tr("Failed to load exporter '%1':\n%2").arg(folderName, error.toString());
    // A widget without a QApplication aborts the process.
    if (qobject_cast<QApplication *>(QCoreApplication::instance())) {
        QMessageBox::critical(nullptr, tr("Error"), text, QMessageBox::Ok);
        return;
    }
    std::fputs(qPrintable(text + QLatin1Char('\n')), stderr);
    std::fflush(stderr);
}
