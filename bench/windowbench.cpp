#include "windowbench.h"

#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "mainwindow.h"
#include "projectfilewriter.h"
#include "thumbnailloader.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QSortFilterProxyModel>
#include <QTemporaryDir>
#include <QUrl>

#include <map>

#include <unistd.h>

namespace {

// Counts the events the application delivers, to tell when it is idle.
class EventCounter : public QObject
{
public:
    bool eventFilter(QObject *, QEvent *) override
    {
        ++count;
        return false;
    }
    long count = 0;
};

} // namespace

void settle()
{
    static EventCounter *counter = [] {
        auto *created = new EventCounter;
        qApp->installEventFilter(created);
        return created;
    }();
    for (;;) {
        const long before = counter->count;
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents();
        if (counter->count == before)
            return;
    }
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0)
                             : 0;
}

QTemporaryDir &workFolder()
{
    static QTemporaryDir folder;
    return folder;
}

Exporter *shippedExporter()
{
    static Exporter *exporter = [] {
        ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHARE_DIR "/exporters"));
        return ExporterRegistry::instance()->find(QStringLiteral("box2d-json"));
    }();
    return exporter;
}

QString writeSprite(const QString &path, int side)
{
    if (QFile::exists(path))
        return path;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(200, 120, 40));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(side * 0.1, side * 0.1, side * 0.8, side * 0.8));
    painter.end();
    image.save(path);
    return path;
}

QString writeProject(const QString &name, const std::function<void(ElementListModel &)> &fill)
{
    static std::map<QString, QString> projects;
    const auto found = projects.find(name);
    if (found != projects.end())
        return found->second;
    ElementListModel document;
    document.setExporter(shippedExporter());
    fill(document);
    const QString path = workFolder().filePath(name + QStringLiteral(".vwb"));
    if (!ProjectFileWriter().writeFile(path, &document))
        return QString();
    return projects.emplace(name, path).first->second;
}

ProjectWindow::ProjectWindow(const QString &project) : window(std::make_unique<MainWindow>())
{
    window->resize(1400, 900);
    window->show();
    opened = !project.isEmpty() && window->openDocumentFile(project);
    bodyList = window->findChild<QListView *>(QStringLiteral("elementList"));
    if (bodyList)
        document = qobject_cast<ElementListModel *>(
            qobject_cast<QSortFilterProxyModel *>(bodyList->model())->sourceModel());
}

ProjectWindow::~ProjectWindow() = default;

void dropFiles(ElementListModel *document, const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    QMimeData data;
    data.setUrls(urls);
    document->dropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex());
}

void waitForThumbnails(const ProjectWindow &window)
{
    const qint64 placeholder = ThumbnailLoader::instance()->placeholder().cacheKey();
    const auto waiting = [&window, placeholder] {
        const QAbstractItemModel *rows = window.bodyList->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().cacheKey()
                == placeholder)
                return true;
        return false;
    };
    while (waiting())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

int runWindowBenchmarks(int argc, char **argv, const QString &applicationName,
                        const std::function<int()> &child)
{
    if (!child) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
    }
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/.config")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home.path() + QStringLiteral("/.cache")));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/.local/share")));
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("veltrane-bench"));
    QApplication::setApplicationName(applicationName);
    if (child)
        return child();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
