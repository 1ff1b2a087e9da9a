/*
 * Gives the window benchmarks their pictures, projects, windows and waits. runWindowBenchmarks
 * sets up the application, writeProject and the picture writers fill the work folder, and
 * ProjectWindow opens a project from it. The waits turn the event loop in the calling thread,
 * until it is idle or until a condition on the window holds. settle and StallMeter share one event
 * counter, so that a meter can run without keeping settle from ending.
 */
#include "windowbench.h"

#include "editorgraphicsview.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "fixtureeditorscene.h"
#include "mainwindow.h"
#include "projectfilewriter.h"
#include "shapeeditor.h"
#include "thumbnailloader.h"
#include "tracerdialog.h"

#include <benchmark/benchmark.h>

#include <QAbstractProxyModel>
#include <QApplication>
#include <QFile>
#include <QGraphicsPixmapItem>
#include <QGraphicsScene>
#include <QImage>
#include <QImageWriter>
#include <QListView>
#include <QMimeData>
#include <QPainter>
#include <QTemporaryDir>
#include <QTimer>
#include <QTimerEvent>
#include <QUrl>

#include <cmath>
#include <map>

#include <unistd.h>

namespace {

// Counts the events the application delivers, to tell when it is idle; the
// ticks of a running StallMeter do not count.
class EventCounter : public QObject
{
public:
    // Returns false for every event, so that counting never keeps one from its receiver.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // A running meter ticks every millisecond; counted, its ticks could keep settle from ever
        // seeing a quiet round.
        if (!(watched == meter && event->type() == QEvent::Timer))
            ++count;
        return false;
    }
    long count = 0;
    // Set while a StallMeter lives and null otherwise, when every event counts.
    const QObject *meter = nullptr;
};

EventCounter *eventCounter()
{
    // Made on first use, which has to come after the application exists, since the filter is
    // installed on qApp.
    static EventCounter *counter = [] {
        auto *created = new EventCounter;
        qApp->installEventFilter(created);
        return created;
    }();
    return counter;
}

// What the atlas's cells hold: 128 pixels a side, the disc leaving a
// margin of a tenth, the noise the low four bits of each colour channel.
constexpr int atlasCell = 128;
constexpr double atlasMargin = 0.1;
constexpr QRgb atlasNoise = 0x000f0f0f;
// Qt's PNG writer takes the compression as a quality: 80 gives zlib level 1.
constexpr int atlasPngQuality = 80;

} // namespace

// Repeats rounds until one delivers no counted event, so work that a handler posts gets a further
// round. It does not sleep: a timer not yet due, or a thread still working, does not hold it up.
void settle()
{
    EventCounter *counter = eventCounter();
    for (;;) {
        const long before = counter->count;
        QApplication::processEvents(QEventLoop::AllEvents);
        QApplication::sendPostedEvents();
        if (counter->count == before)
            return;
    }
}

// The condition is tested before the clock, so one that already holds gives true even with a
// timeout of 0.
bool waitUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    // Wakes the loop to look again when no event comes.
    QTimer poll;
    poll.start(1);
    while (!done()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

double residentMiB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // The second field is the resident set in pages: 25600 pages of 4096 bytes give 100 MiB.
    return fields.size() > 1 ? fields.at(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0)
                             : 0;
}

// The folder is made on the first call and removed when the process ends, so paths in it hold for
// the whole run.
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

// An existing file is returned without a look at its size, so the path has to differ for each
// side.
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

// As with writeSprite, an existing file is reused whatever its side. The result is empty when
// writing fails.
QString writeAtlas(const QString &path, int side)
{
    if (QFile::exists(path))
        return path;
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    // A xorshift generator: cheap, and as good as the noise needs.
    quint32 noise = 2463534242u;
    const double radius = atlasCell * (0.5 - atlasMargin);
    for (int y = 0; y < side; ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        const int cellY = y / atlasCell;
        // The distance of the pixel row's middle from the cell's, in radii of 51.2 pixels. Row 12
        // of a cell gives -51.5 / 51.2, just outside the disc, and row 13 gives -50.5 / 51.2, so
        // rows 13 to 114 are drawn.
        const double dy = (y % atlasCell + 0.5 - atlasCell / 2.0) / radius;
        if (std::abs(dy) >= 1)
            continue;
        const int halfWidth = int(radius * std::sqrt(1 - dy * dy));
        for (int cellX = 0; cellX * atlasCell < side; ++cellX) {
            const int hue = (cellX * 37 + cellY * 91) % 360;
            const QRgb base = QColor::fromHsv(hue, 160, 200).rgb();
            const int centre = cellX * atlasCell + atlasCell / 2;
            // The clamp to the side matters when it is no multiple of 128 and the last cell is cut
            // off.
            for (int x = qMax(0, centre - halfWidth); x < qMin(side, centre + halfWidth); ++x) {
                noise ^= noise << 13;
                noise ^= noise >> 17;
                noise ^= noise << 5;
                // The noise replaces the low bits of the colour and leaves alpha alone, so the
                // disc stays opaque.
                line[x] = (base & ~atlasNoise) | (noise & atlasNoise);
            }
        }
    }
    QImageWriter writer(path, "png");
    writer.setQuality(atlasPngQuality);
    return writer.write(image) ? path : QString();
}

// The name alone is the key: a second call with the same name returns the first file and does not
// run fill. A failed write gives an empty path and is not remembered, so the next call tries
// again.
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
    // An empty path, as writeProject returns on failure, leaves the window unopened.
    opened = !project.isEmpty() && window->openDocumentFile(project);
    bodyList = window->findChild<QListView *>(QStringLiteral("elementList"));
    // Opening replaces the window's document, so it is taken afterwards.
    if (opened)
        document = window->model();
}

// Defined here because deleting the MainWindow needs its complete type.
ProjectWindow::~ProjectWindow() = default;

// The row is the list's own, which a proxy may have sorted or filtered. Each proxy is unwrapped
// until the index belongs to the source model; a row out of range gives an invalid index, whose
// null model ends the loop, and so a null body.
Element *bodyAt(const ProjectWindow &window, int row)
{
    QModelIndex index = window.bodyList->model()->index(row, 0);
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(index.model()))
        index = proxy->mapToSource(index);
    return index.isValid() ? window.document->element(index.row()) : nullptr;
}

bool waitForPicture(const ProjectWindow &window, const Element *body, int timeoutMs)
{
    const ShapeEditor *editor = window.window->shapeEditor();
    return waitUntil(
        [editor, body] {
            // Looked up anew on each try, as the editor may have no scene yet or still show
            // another body. A pixmap of another size than the body's image does not count.
            const FixtureEditorScene *scene = editor->scene();
            return scene && scene->element() == body && scene->imageItem()
                && scene->imageItem()->pixmap().size() == body->imageSize();
        },
        timeoutMs);
}

bool waitForTrace(const TracerDialog &dialog, const QSize &size, int timeoutMs)
{
    const auto showsPicture = [&dialog, size] {
        const QGraphicsScene *scene = dialog.graphicsView()->scene();
        if (!scene)
            return false;
        for (const QGraphicsItem *item : scene->items()) {
            const auto *picture = dynamic_cast<const QGraphicsPixmapItem *>(item);
            if (picture && picture->pixmap().size() == size)
                return true;
        }
        return false;
    };
    return waitUntil(
        [&dialog, showsPicture] {
            // The polygon is checked first, so the scene's items are searched only once it has
            // enough points.
            return dialog.polygon().size() >= TracerDialog::minimumPolygonPoints && showsPicture();
        },
        timeoutMs);
}

// Only one meter may live at a time, as the counter has a single place for it. Its timer asks for
// a tick each millisecond, so a longer gap between ticks is time in which the event loop did not
// get round to it.
StallMeter::StallMeter()
{
    Q_ASSERT(!eventCounter()->meter);
    eventCounter()->meter = this;
    m_clock.start();
    startTimer(1, Qt::PreciseTimer);
}

StallMeter::~StallMeter()
{
    eventCounter()->meter = nullptr;
}

double StallMeter::longestMs() const
{
    // The gap still open since the last tick counts too: with 12 ms as the longest finished gap
    // and the last tick 30 ms ago, the result is 30.
    return double(qMax(m_longestNs, m_clock.nsecsElapsed() - m_lastTickNs)) / 1e6;
}

void StallMeter::timerEvent(QTimerEvent *)
{
    const qint64 now = m_clock.nsecsElapsed();
    m_longestNs = qMax(m_longestNs, now - m_lastTickNs);
    m_lastTickNs = now;
}

void dropFiles(ElementListModel *document, const QStringList &files)
{
    QList<QUrl> urls;
    for (const QString &file : files)
        urls << QUrl::fromLocalFile(file);
    QMimeData data;
    data.setUrls(urls);
    // Handed straight to the model, past the view and its drag events. Row -1 with an invalid
    // parent names no row to drop on.
    document->dropMimeData(&data, Qt::CopyAction, -1, 0, QModelIndex());
}

void waitForThumbnails(const ProjectWindow &window)
{
    // Copies of a pixmap share its cache key, so a row still showing the placeholder is known by
    // the key without comparing pixels.
    const qint64 placeholder = ThumbnailLoader::instance()->placeholder().cacheKey();
    const auto waiting = [&window, placeholder] {
        const QAbstractItemModel *rows = window.bodyList->model();
        for (int row = 0; row < rows->rowCount(); ++row)
            if (rows->index(row, 0).data(Qt::DecorationRole).value<QPixmap>().cacheKey()
                == placeholder)
                return true;
        return false;
    };
    // Without a time limit, unlike waitUntil: it ends once no row shows the placeholder, at once
    // for an empty list.
    while (waiting())
        QApplication::processEvents(QEventLoop::AllEvents, 50);
}

int runWindowBenchmarks(int argc, char **argv, const QString &applicationName,
                        const std::function<int()> &child)
{
    // With a child function the arguments are left unparsed, and no benchmark runs.
    if (!child) {
        benchmark::Initialize(&argc, argv);
        if (benchmark::ReportUnrecognizedArguments(argc, argv))
            return 1;
    }
    // Settings and caches go to a fresh folder, so the user's own neither affect a run nor change.
    // The variables have to be set before the application is constructed, which reads the
    // platform's name then. Declared first, the folder also outlives the application.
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
