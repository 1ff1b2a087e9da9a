#include "gapplicationaddons.h"

#include "brvicons.h"
#include "brvtools.h"
#include "gfileassociationhandler.h"
#include "gframeworkselector.h"
#include "gimagecache.h"
#include "gimageloader.h"
#include "gurlprovider.h"
#include "processstart.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkProxyFactory>
#include <QStyleFactory>

namespace {

QString cachedDataDirectory;

} // namespace

GApplicationAddons::GApplicationAddons(const QString &applicationName, const QString &shortName)
    : m_fileAssociationHandler(std::make_unique<GFileAssociationHandler>()),
      m_urlProvider(GUrlProvider::create(applicationName)), m_shortName(shortName)
{
    QNetworkProxyFactory::setUseSystemConfiguration(true);
    const QWeakPointer<GUrlProvider> provider = m_urlProvider;
    GFrameworkSelector::setCustomExporterUrlHook([provider] {
        const QSharedPointer<GUrlProvider> urls = provider.toStrongRef();
        return urls ? urls->redirectUrl(QStringLiteral("custom-exporter"), {}) : QUrl();
    });
}

GApplicationAddons::~GApplicationAddons()
{
    GFrameworkSelector::setCustomExporterUrlHook({});
}

void GApplicationAddons::prepareEnvironment()
{
    ProcessStart::prepare();
    // Ten days: Qt's network bearer polling otherwise wakes the process up.
    qputenv("QT_BEARER_POLL_TIMEOUT", "864000000");
    qputenv("QML_BAD_GUI_RENDER_LOOP", "yes");
    qputenv("QT_QUICK_BACKEND", "software");
    // X11 also under Wayland; a platform chosen by the caller (offscreen in
    // tests and headless runs) is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");
    // Qt's X11 backing store is handed each new window's shared memory as a
    // descriptor; with none left below the bound of open files it never
    // arrives and Qt waits for it for ever, so a box that tells of the
    // shortage was never painted. The pixels go over the connection instead.
    qputenv("QT_XCB_NO_MITSHM", "1");
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("fusion")));
    QGuiApplication::setHighDpiScaleFactorRoundingPolicy(
        Qt::HighDpiScaleFactorRoundingPolicy::PassThrough);
    QCoreApplication::setAttribute(Qt::AA_UseDesktopOpenGL, false);
    QCoreApplication::setAttribute(Qt::AA_EnableHighDpiScaling);
    QCoreApplication::setAttribute(Qt::AA_UseHighDpiPixmaps);
    initBrvTools();
    initBrvIcons();
}

QDir GApplicationAddons::dataDirectory()
{
    if (cachedDataDirectory.isEmpty()) {
        const QString executableFolder
            = QFileInfo(QCoreApplication::applicationFilePath()).canonicalPath();
        cachedDataDirectory = dataDirectoryFor(executableFolder);
    }
    return QDir(cachedDataDirectory);
}

void GApplicationAddons::setDataDirectory(const QString &path)
{
    cachedDataDirectory = path;
}

QString GApplicationAddons::dataDirectoryFor(const QString &executableFolder)
{
    const QString lib = QStringLiteral("/lib/");
    const int last = executableFolder.lastIndexOf(lib);
    if (last < 0)
        return executableFolder;
    return QString(executableFolder).replace(last, lib.size(), QStringLiteral("/share/"));
}

QPixmap GApplicationAddons::applicationPixmap()
{
    initBrvTools();
    // In the pixmap's own form, so that the pixmap takes it unconverted.
    return QPixmap::fromImage(
        GImageCache::toPixmapFormat(GImageLoader::load(QStringLiteral(":/full@2x.png"))));
}

bool GApplicationAddons::isUnitTest()
{
    return QCoreApplication::applicationName().endsWith(QLatin1String("unit_tests"));
}
