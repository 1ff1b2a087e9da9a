#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class ElementListModel;
class Exporter;
class MainWindow;
class QListView;
class QTemporaryDir;

// What the benchmarks of the document window share: an offscreen
// application with a throw-away home, a work folder, the shipped exporter,
// sprites to load and the window with a project open. Built into each
// benchmark that uses it, so that VELTRANE_SHARE_DIR is the benchmark's own.

// Runs the event loop until a pass delivers no event.
void settle();
// The resident set now.
double residentMiB();
// Removed when the benchmark ends.
QTemporaryDir &workFolder();
// The shipped "box2d-json" exporter, loaded once.
Exporter *shippedExporter();
// An opaque disc in the middle of a transparent square; a file that exists
// already is left as it is.
QString writeSprite(const QString &path, int side);

// A project for the shipped exporter, written once per name.
QString writeProject(const QString &name, const std::function<void(ElementListModel &)> &fill);

// A document window at 1400 x 900, shown, with a project open.
class ProjectWindow
{
public:
    explicit ProjectWindow(const QString &project);
    ~ProjectWindow();

    bool isReady() const { return opened && document; }

    std::unique_ptr<MainWindow> window;
    bool opened = false;
    QListView *bodyList = nullptr;
    ElementListModel *document = nullptr;
};

// Drops the files on the document at once, as a folder's files are dropped
// on the body list.
void dropFiles(ElementListModel *document, const QStringList &files);

// Runs the event loop until every row of the window's list shows its
// thumbnail.
void waitForThumbnails(const ProjectWindow &window);

// Runs the benchmarks named on the command line in a QApplication on the
// offscreen platform, its settings in a throw-away home. A child, when given,
// runs instead, with neither benchmark options nor benchmarks.
int runWindowBenchmarks(int argc, char **argv, const QString &applicationName,
                        const std::function<int()> &child = {});
