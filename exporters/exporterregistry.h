#pragma once

#include <QCoreApplication>
#include <QHash>
#include <QString>
#include <memory>
#include <vector>

class Error;
class Exporter;
class ProblemReporter;

// The exporters of the process by name, filled at start-up from the installed
// and the user's exporter folders. It owns every exporter it ever loaded,
// also those that a later definition of the same name replaced, because
// documents keep plain pointers to them for the whole run.
class ExporterRegistry
{
    Q_DECLARE_TR_FUNCTIONS(ExporterRegistry)

public:
    // The process's registry; tests may build their own.
    static ExporterRegistry *instance();

    ExporterRegistry();
    ~ExporterRegistry();
    ExporterRegistry(const ExporterRegistry &) = delete;
    ExporterRegistry &operator=(const ExporterRegistry &) = delete;

    // Loads the installed exporters, then those of "customExporterPath",
    // which win over installed ones of the same name. Raises Error when no
    // exporter is registered afterwards.
    void loadAll();
    // Loads every sub-folder in case-insensitive name order. A broken one is
    // reported and ends the loading of this folder; raises nothing itself.
    void loadFolder(const QString &path);
    // The exporter of that name or alias (case-sensitive). When several
    // match, the one whose name sorts first wins, so a project opens with the
    // same exporter on every run. Raises ErrorDoesNotExist when none does.
    Exporter *find(const QString &name) const;
    QHash<QString, Exporter *> exporters() const { return m_exporters; }

    // Where broken exporters are reported; standard error unless the
    // application installs its own. The registry does not own it, and null
    // goes back to standard error.
    void setReporter(const ProblemReporter *reporter);

private:
    void reportBrokenExporter(const QString &folderName, const Error &error) const;

    QHash<QString, Exporter *> m_exporters;
    const ProblemReporter *m_reporter;
    std::vector<std::unique_ptr<Exporter>> m_loaded;
};
