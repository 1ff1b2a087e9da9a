#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class Element;
class ElementListModel;
class Exporter;
class MainWindow;
class QListView;
class QTemporaryDir;
class TracerDialog;

// What the benchmarks of the document window share: an offscreen
// application with a throw-away home, a work folder, the shipped exporter,
// sprites to load and the window with a project open. Built into each
// benchmark that uses it, so that VELTRANE_SHARE_DIR is the benchmark's own.

// Runs the event loop until a pass delivers no event (a StallMeter's ticks
// aside).
void settle();
// Runs the event loop until done() holds, without sleeping, so that a
// StallMeter sees only the program's own stalls; false after timeoutMs.
bool waitUntil(const std::function<bool()> &done, int timeoutMs);
// The resident set now.
double residentMiB();
// Removed when the benchmark ends.
QTemporaryDir &workFolder();
// The shipped "box2d-json" exporter, loaded once.
Exporter *shippedExporter();
// An opaque disc in the middle of a transparent square; a file that exists
// already is left as it is.
QString writeSprite(const QString &path, int side);

// A texture atlas of side x side pixels: a grid of 128-pixel cells, each an
// opaque disc of a noisy colour on transparency, written with zlib level 1.
// The noise gives the file a real atlas's weight (about 1.3 bytes a pixel,
// 21 MB at 4,096²), so that its decode costs what a real one does, where
// flat colours would inflate in a fraction of the time; the low level only
// keeps writing quick, and changes the decode little. A file that exists is
// left as it is.
QString writeAtlas(const QString &path, int side);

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

// The body of the list's row as the list shows it (sorted); null for none.
Element *bodyAt(const ProjectWindow &window, int row);

// Runs the event loop until the editor shows the body with a picture of its
// size, whether the picture is made in the switch itself or arrives later
// from a worker; false after timeoutMs.
bool waitForPicture(const ProjectWindow &window, const Element *body, int timeoutMs = 600000);

// Runs the event loop until the tracer shows the body's picture at its size
// and an outline of it; false after timeoutMs.
bool waitForTrace(const TracerDialog &dialog, const QSize &size, int timeoutMs = 600000);

// The GUI thread's longest stall while the meter lives: the largest gap
// between the ticks of a 1 ms timer, the stretch from the last tick to the
// reading included. Work the thread does between two passes of its event
// loop (a decode in a slot, a long paint) shows as one gap. One meter at a
// time; settle() does not count its ticks as events.
class StallMeter : public QObject
{
public:
    StallMeter();
    ~StallMeter() override;

    double longestMs() const;

protected:
    void timerEvent(QTimerEvent *event) override;

private:
    QElapsedTimer m_clock;
    qint64 m_lastTickNs = 0;
    qint64 m_longestNs = 0;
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
