// The editor's own costs on the offscreen platform: the editing scene showing
// one large polygon, the release of a vertex drag, a project opened into the
// document window, a rubber band over a large polygon, a switch between
// bodies and the tracer opened on a large sprite. Every timed run lasts until
// the event loop is idle, so queued work and painting count.

#include "benchsmoke.h"
#include "editorgraphicsview.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "gpolygonf.h"
#include "mainwindow.h"
#include "projectfilewriter.h"
#include "shapeeditor.h"
#include "shapehandle.h"
#include "shapepolygon.h"
#include "tracerdialog.h"
#include "windowbench.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QGraphicsPolygonItem>
#include <QGraphicsView>
#include <QImage>
#include <QListView>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QUndoStack>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>

namespace {

const QSize viewSize(800, 600);

// A mouse event at a point of the view's viewport, as the window system
// would deliver it.
void sendMouse(QGraphicsView *view, QEvent::Type type, const QPoint &at, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    QMouseEvent event(type, at, view->viewport()->mapToGlobal(at), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(view->viewport(), &event);
}

// Where every polygon of these benchmarks is centred.
const QPointF outlineCentre(512, 512);

// n vertices on whole units around a wobbling circle large enough to keep
// them apart.
GPolygonF wobblingOutline(int vertices)
{
    const double pi = std::acos(-1.0);
    const double radius = vertices / 2.0;
    GPolygonF outline;
    for (int i = 0; i < vertices; ++i) {
        const double angle = 2 * pi * i / vertices;
        const double r = radius * (1 + 0.05 * std::sin(7 * angle));
        outline.append(QPointF(std::round(outlineCentre.x() + r * std::cos(angle)),
                               std::round(outlineCentre.y() + r * std::sin(angle))));
    }
    return outline;
}

// A document of one body with one polygon, shown by the editor panel the
// window uses, in its own view, fitted to the polygon; document changes reach
// the panel queued, as in the window.
class PolygonBody
{
public:
    explicit PolygonBody(int vertices) : vertexCount(vertices)
    {
        document.setExporter(shippedExporter());
        const QString sprite
            = writeSprite(workFolder().filePath(QStringLiteral("polygon-body.png")), 1024);
        body = new Element(&document, QStringLiteral("body"), sprite);
        document.appendRow(body);
        fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(wobblingOutline(vertices)));
        body->insertFixture(fixture);
        editor.exporterChanged(shippedExporter());
        QObject::connect(&document, &ElementListModel::redisplayElement, &editor,
                         &ShapeEditor::setElement, Qt::QueuedConnection);
        view = editor.findChild<EditorGraphicsView *>(QStringLiteral("graphicsView"));
        const QWidget *toolbar = editor.findChild<QWidget *>(QStringLiteral("toolbar"));
        editor.resize(viewSize + QSize(0, toolbar->sizeHint().height()));
        editor.show();
    }

    ~PolygonBody() { editor.setElement(nullptr); }

    void show()
    {
        editor.setElement(body);
        view->QGraphicsView::fitInView(currentShape()->graphicsItem()->boundingRect(),
                                       Qt::KeepAspectRatio);
        settle();
    }

    void hide()
    {
        editor.setElement(nullptr);
        settle();
    }

    ShapePolygon *currentShape() const
    {
        return editor.scene() ? qobject_cast<ShapePolygon *>(editor.scene()->currentShape())
                              : nullptr;
    }

    // Every vertex has its visible handle.
    bool isShown() const
    {
        const ShapePolygon *shape = currentShape();
        return shape && shape->handles().size() == vertexCount
            && shape->handles().last()->isVisible();
    }

    QPoint firstVertexInView() const
    {
        return view->mapFromScene(currentShape()->handles().first()->scenePos());
    }

    // The vertex whose handle the mouse holds, -1 for none; handles overlap
    // where the view shows the polygon small.
    int grabbedVertex() const
    {
        auto *handle = dynamic_cast<ShapeHandle *>(editor.scene()->mouseGrabberItem());
        return currentShape()->handles().indexOf(handle);
    }

    // The outline shows the vertex where its handle is.
    bool outlineFollowsHandle(int vertex) const
    {
        const ShapePolygon *shape = currentShape();
        const auto *outline = static_cast<QGraphicsPolygonItem *>(shape->graphicsItem());
        return outline->polygon().at(vertex) == shape->handles().at(vertex)->pos();
    }

    const int vertexCount;
    ElementListModel document;
    Element *body = nullptr;
    FixturePolygon *fixture = nullptr;
    ShapeEditor editor {nullptr};
    EditorGraphicsView *view = nullptr;
};

void BM_ShowPolygonBody(benchmark::State &state)
{
    PolygonBody polygon(int(state.range(0)));
    for (auto _ : state) {
        polygon.show();
        state.PauseTiming();
        if (!polygon.isShown()) {
            state.SkipWithError("the show made no handles");
            break;
        }
        polygon.hide();
        state.ResumeTiming();
    }
}

void BM_ReleaseVertexDrag(benchmark::State &state)
{
    PolygonBody polygon(int(state.range(0)));
    polygon.show();
    for (auto _ : state) {
        state.PauseTiming();
        const int commitsBefore = polygon.document.undoStack()->count();
        const QPoint from = polygon.firstVertexInView();
        const QPoint to = from + QPoint(12, 8);
        sendMouse(polygon.view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
        const int vertex = polygon.grabbedVertex();
        if (vertex < 0) {
            state.SkipWithError("the press took no handle");
            break;
        }
        const QPointF vertexBefore = polygon.fixture->polygon().at(vertex);
        sendMouse(polygon.view, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton);
        sendMouse(polygon.view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        settle();
        state.ResumeTiming();
        sendMouse(polygon.view, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton);
        settle();
        state.PauseTiming();
        const QPointF vertexAfter = polygon.fixture->polygon().at(vertex);
        if (polygon.document.undoStack()->count() != commitsBefore + 1
            || vertexAfter == vertexBefore) {
            state.SkipWithError("the release committed no move");
            break;
        }
        if (!polygon.isShown() || polygon.currentShape()->handles().at(vertex)->pos() != vertexAfter
            || !polygon.outlineFollowsHandle(vertex)) {
            state.SkipWithError("the view does not show the committed vertex");
            break;
        }
        state.ResumeTiming();
    }
    state.counters["commits"] = double(polygon.document.undoStack()->count());
}

// One step of a vertex drag: the move, the live update of the outline and
// the painting of the frame, the vertex pressed beforehand.
void BM_DragStep(benchmark::State &state)
{
    PolygonBody polygon(int(state.range(0)));
    polygon.show();
    const QPoint from = polygon.firstVertexInView();
    sendMouse(polygon.view, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    sendMouse(polygon.view, QEvent::MouseMove, from + QPoint(8, 8), Qt::NoButton, Qt::LeftButton);
    settle();
    const int vertex = polygon.grabbedVertex();
    if (vertex < 0) {
        state.SkipWithError("the press took no handle");
        return;
    }
    const ShapeHandle *handle = polygon.currentShape()->handles().at(vertex);
    QPointF previous = handle->pos();
    int step = 0;
    int stillSteps = 0;
    for (auto _ : state) {
        const QPoint to = from + QPoint(8 + (step + 1) % 2 * 4, 8);
        sendMouse(polygon.view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        settle();
        if (handle->pos() == previous || !polygon.outlineFollowsHandle(vertex))
            ++stillSteps;
        previous = handle->pos();
        ++step;
    }
    sendMouse(polygon.view, QEvent::MouseButtonRelease, from + QPoint(8, 8), Qt::LeftButton,
              Qt::NoButton);
    settle();
    if (stillSteps > 0)
        state.SkipWithError("a step did not move the vertex and its outline");
}

// The selected vertices deleted: every fourth of the polygon's, spread
// around it, then the commit, the rebuild and the painting.
void BM_DeleteSelectedVertices(benchmark::State &state)
{
    PolygonBody polygon(int(state.range(0)));
    polygon.show();
    const int deleted = polygon.vertexCount / 4;
    for (auto _ : state) {
        state.PauseTiming();
        const QList<ShapeHandle *> handles = polygon.currentShape()->handles();
        for (int i = 0; i < handles.size(); i += 4)
            handles.at(i)->setSelected(true);
        settle();
        state.ResumeTiming();
        polygon.editor.scene()->deleteSelection();
        settle();
        state.PauseTiming();
        const ShapePolygon *shape = polygon.currentShape();
        if (polygon.fixture->polygon().size() != polygon.vertexCount - deleted || !shape
            || shape->handles().size() != polygon.vertexCount - deleted) {
            state.SkipWithError("the selected vertices are not gone");
            break;
        }
        polygon.document.undoStack()->undo();
        settle();
        if (!polygon.isShown()) {
            state.SkipWithError("the undo did not bring the vertices back");
            break;
        }
        state.ResumeTiming();
    }
}

// A project of bodies with a sprite of their own and one polygon each,
// written once per size.
QString projectOf(int bodies, int vertices = 24)
{
    static std::map<std::pair<int, int>, QString> projects;
    const std::pair<int, int> key(bodies, vertices);
    auto found = projects.find(key);
    if (found != projects.end())
        return found->second;
    const QString folder
        = workFolder().filePath(QStringLiteral("project%1-%2").arg(bodies).arg(vertices));
    QDir().mkpath(folder);
    ElementListModel document;
    document.setExporter(shippedExporter());
    for (int i = 0; i < bodies; ++i) {
        const QString sprite = writeSprite(
            QDir(folder).filePath(QStringLiteral("sprite%1.png").arg(i, 5, 10, QLatin1Char('0'))),
            256);
        document.addImageFile(sprite);
        auto *body = static_cast<Element *>(document.item(i));
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(wobblingOutline(vertices)));
        body->insertFixture(fixture);
    }
    const QString path = QDir(folder).filePath(QStringLiteral("project.vwb"));
    if (!ProjectFileWriter().writeFile(path, &document))
        return QString();
    return projects.emplace(key, path).first->second;
}

const char residentOption[] = "--resident-growth-of=";

// Opens the project in a new document window and gives the growth of the
// resident set over it, in MiB; false when it did not open.
bool openProject(const QString &project, std::unique_ptr<ProjectWindow> &window, double *grownMiB)
{
    settle();
    const double before = residentMiB();
    window = std::make_unique<ProjectWindow>(project);
    settle();
    if (grownMiB)
        *grownMiB = residentMiB() - before;
    return window->opened;
}

// The growth over opening the project in a process of its own: in this one
// the benchmarks before would lend it the memory they freed. Negative when
// the process failed.
double residentGrowthInOwnProcess(const QString &project)
{
    QProcess process;
    process.start(QCoreApplication::applicationFilePath(),
                  {QLatin1String(residentOption) + project});
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit
        || process.exitCode() != 0)
        return -1;
    bool ok = false;
    const double grown = process.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? grown : -1;
}

// The child's side: prints the growth and ends.
int printResidentGrowth(const QString &project)
{
    shippedExporter();
    std::unique_ptr<ProjectWindow> window;
    double grownMiB = 0;
    if (!openProject(project, window, &grownMiB))
        return 1;
    std::printf("%f\n", grownMiB);
    return 0;
}

void BM_OpenProject(benchmark::State &state)
{
    const QString project = projectOf(int(state.range(0)));
    if (project.isEmpty()) {
        state.SkipWithError("the project could not be written");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<ProjectWindow> window;
        const bool opened = openProject(project, window, nullptr);
        state.PauseTiming();
        if (!opened)
            state.SkipWithError("the project did not open");
        window.reset();
        settle();
        state.ResumeTiming();
    }
    const double grownMiB = residentGrowthInOwnProcess(project);
    if (grownMiB < 0) {
        state.SkipWithError("the project did not open in a process of its own");
        return;
    }
    state.counters["resident_MiB"] = grownMiB;
    state.counters["KiB_per_body"] = grownMiB * 1024 / double(state.range(0));
}

// A document window with a project of bodies whose polygons have the given
// size, the first body shown and its scene fitted into the view.
class PolygonWindow : public ProjectWindow
{
public:
    // The project is written first: it loads the exporters the window needs.
    PolygonWindow(int bodies, int vertices) : ProjectWindow(projectOf(bodies, vertices))
    {
        view = window->findChild<EditorGraphicsView *>();
        if (view)
            view->fitInView();
        settle();
    }

    bool isReady() const { return ProjectWindow::isReady() && view; }

    EditorGraphicsView *view = nullptr;
};

// One step of a rubber band drawn from the view's corner, outside the
// polygon, to the polygon's centre: the band covers a quarter of the
// outline's vertices and each step takes in or lets go of a few of them.
void BM_RubberBandStep(benchmark::State &state)
{
    PolygonWindow polygon(1, int(state.range(0)));
    if (!polygon.isReady()) {
        state.SkipWithError("the project did not open");
        return;
    }
    const QPoint corner(2, 2);
    const QPoint middle = polygon.view->mapFromScene(outlineCentre);
    sendMouse(polygon.view, QEvent::MouseButtonPress, corner, Qt::LeftButton, Qt::LeftButton);
    sendMouse(polygon.view, QEvent::MouseMove, middle, Qt::NoButton, Qt::LeftButton);
    settle();
    int step = 0;
    for (auto _ : state) {
        const QPoint to = middle + QPoint(step % 2 * 6, step % 2 * 6);
        sendMouse(polygon.view, QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton);
        settle();
        ++step;
    }
    state.counters["selected"]
        = double(polygon.view->scene() ? polygon.view->scene()->selectedItems().size() : 0);
    sendMouse(polygon.view, QEvent::MouseButtonRelease, middle, Qt::LeftButton, Qt::NoButton);
    settle();
    if (state.counters["selected"] == 0)
        state.SkipWithError("the band selected nothing");
}

// A switch to the other of two bodies, each with one polygon of n vertices,
// by making its row of the body list current.
void BM_SwitchBody(benchmark::State &state)
{
    PolygonWindow polygons(2, int(state.range(0)));
    if (!polygons.isReady()) {
        state.SkipWithError("the project did not open");
        return;
    }
    int row = 0;
    for (auto _ : state) {
        row = 1 - row;
        polygons.bodyList->setCurrentIndex(polygons.bodyList->model()->index(row, 0));
        settle();
    }
}

void BM_OpenTracer(benchmark::State &state)
{
    const int side = int(state.range(0));
    const QString sprite
        = writeSprite(workFolder().filePath(QStringLiteral("tracer%1.png").arg(side)), side);
    ElementListModel document;
    document.setExporter(shippedExporter());
    auto *body = new Element(&document, QStringLiteral("body"), sprite);
    document.appendRow(body);
    // The body is shown in the editor before its tracer opens.
    const QImage shown = body->image();
    for (auto _ : state) {
        {
            TracerDialog dialog(body, nullptr);
            dialog.show();
            settle();
            benchmark::DoNotOptimize(dialog.polygon());
        }
        settle();
    }
}

} // namespace

// Three polygon sizes a decade and a quadrupling apart, timed on the wall
// clock, which holds the painting and the queued work.
void polygonSizes(benchmark::internal::Benchmark *family)
{
    argsOrSmoke(family, {{500}, {5000}, {20000}}, {500});
    family->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_ShowPolygonBody)->Apply(polygonSizes)->Iterations(1);
BENCHMARK(BM_ReleaseVertexDrag)->Apply(polygonSizes)->Iterations(1);
BENCHMARK(BM_DragStep)->Apply(polygonSizes);
BENCHMARK(BM_DeleteSelectedVertices)->Apply(polygonSizes)->Iterations(1);
BENCHMARK(BM_OpenProject)
    ->Apply([](benchmark::internal::Benchmark *family) { argsOrSmoke(family, {{200}, {2000}}, {20}); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(1);
BENCHMARK(BM_RubberBandStep)->Apply(polygonSizes);
BENCHMARK(BM_SwitchBody)
    ->Apply([](benchmark::internal::Benchmark *family) { argsOrSmoke(family, {{500}, {5000}}, {500}); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenTracer)
    ->Apply([](benchmark::internal::Benchmark *family) { argsOrSmoke(family, {{1024}, {4096}}, {256}); })
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

int main(int argc, char **argv)
{
    // Started again by BM_OpenProject to measure the memory of one opening.
    if (argc == 2 && qstrncmp(argv[1], residentOption, qstrlen(residentOption)) == 0) {
        const QString project = QFile::decodeName(argv[1] + qstrlen(residentOption));
        return runWindowBenchmarks(argc, argv, QStringLiteral("bench_editor"),
                                   [&project] { return printResidentGrowth(project); });
    }
    return runWindowBenchmarks(argc, argv, QStringLiteral("bench_editor"));
}
