#pragma once

#include <QDir>
#include <QPixmap>
#include <QSharedPointer>
#include <QString>

#include <memory>

class GFileAssociationHandler;
class GUrlProvider;

// The framework application's second base: the services that are not part
// of Qt's application object (file associations, the shared URL provider, the
// short name and two flags), and the static start-up functions.
// prepareEnvironment must run before the application object exists: Qt reads
// the platform, rendering and high-DPI choices only when that object is made.
class GApplicationAddons
{
public:
    // The URL provider comes from the dependency registry's record under
    // GUrlProvider::registryKey(), else it is a plain GUrlProvider.
    GApplicationAddons(const QString &applicationName, const QString &shortName);
    virtual ~GApplicationAddons();
    GApplicationAddons(const GApplicationAddons &) = delete;
    GApplicationAddons &operator=(const GApplicationAddons &) = delete;

    GFileAssociationHandler *fileAssociationHandler() const
    {
        return m_fileAssociationHandler.get();
    }
    QSharedPointer<GUrlProvider> urlProvider() const { return m_urlProvider; }
    QString shortName() const { return m_shortName; }
    void setCrashReportPending(bool pending) { m_crashReportPending = pending; }
    bool crashReportPending() const { return m_crashReportPending; }
    void setUsageTrackingEnabled(bool enabled) { m_usageTrackingEnabled = enabled; }
    bool usageTrackingEnabled() const { return m_usageTrackingEnabled; }

    // What every program of the product prepares (ProcessStart), and Qt's
    // environment, style and high-DPI choices and the compiled-in resource
    // bundles.
    static void prepareEnvironment();
    // Computed from the executable's place on first use, then cached.
    static QDir dataDirectory();
    static void setDataDirectory(const QString &path);
    // The folder with its last "/lib/" turned into "/share/", so that a
    // program installed below lib finds its data below share.
    static QString dataDirectoryFor(const QString &executableFolder);
    static QPixmap applicationPixmap();
    // Whether the application name ends with "unit_tests".
    static bool isUnitTest();

private:
    std::unique_ptr<GFileAssociationHandler> m_fileAssociationHandler;
    QSharedPointer<GUrlProvider> m_urlProvider;
    bool m_crashReportPending = false;
    QString m_shortName;
    bool m_usageTrackingEnabled = true;
};
