// The read of a project as the command-line publish reads it, on the calling
// thread, which the publish waits for before its hand-over can start.
// Generated Box2D (JSON) projects whose bodies each hold five polygon
// fixtures of 100 vertices and a sprite file of their own, as the projects
// of bench_publish do; the sprites are small PNG files, of which the read
// looks at the header only.
//
// BM_ReadProject times ProjectFileReader::open alone; BM_ReadProjectForPublish
// hands each body to the batch that computes the convex pieces on the pool
// meanwhile, as the command line does, so that what the batch costs the
// reading thread is in it. Neither times the document's release.

#include "benchsmoke.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporterregistry.h"
#include "fixturepolygon.h"
#include "polygondatabatch.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "templatecopymaking.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <memory>

namespace {

constexpr int fixturesPerBody = 5;
constexpr int verticesPerOutline = 100;
constexpr int spriteWidth = 384;
constexpr int spriteHeight = 256;

// A star-like outline around the middle of the sprite, unlike the others.
GPolygonF outline(int body, int fixture)
{
    const double pi = std::acos(-1.0);
    const double radius = 40 + (body * 7 + fixture * 3) % 30;
    const QPointF centre(64 + 64 * fixture, 128);
    GPolygonF polygon;
    for (int i = 0; i < verticesPerOutline; ++i) {
        const double angle = 2 * pi * i / verticesPerOutline;
        const double rim = radius * (i % 2 ? 0.7 : 1.0);
        polygon.append(centre + QPointF(rim * std::cos(angle), rim * std::sin(angle)));
    }
    return polygon;
}

// The projects, written on first use into a folder of their own with their
// sprites.
class Projects
{
public:
    static Projects &instance()
    {
        static Projects projects;
        return projects;
    }

    // Empty when the project cannot be written.
    QString project(int bodies)
    {
        auto found = m_projects.find(bodies);
        if (found == m_projects.end())
            found = m_projects.emplace(bodies, write(bodies)).first;
        return found->second;
    }

private:
    QString write(int bodies) const
    {
        ElementListModel document;
        document.setExporter(ExporterRegistry::instance()->find(QStringLiteral("box2d-json")));
        const QDir folder(m_dir.path());
        document.setExportFileName(
            *ProjectPath::made(folder.filePath(QStringLiteral("project-%1.json").arg(bodies))).path);
        for (int i = 0; i < bodies; ++i) {
            const QString sprite = folder.filePath(QStringLiteral("sprite-%1.png").arg(i));
            if (!QFile::exists(sprite) && !spriteImage(i).save(sprite))
                return QString();
            auto *body = new Element(&document, QStringLiteral("body-%1").arg(i), sprite);
            document.appendRow(body);
            for (int f = 0; f < fixturesPerBody; ++f) {
                auto *fixture = new FixturePolygon(body);
                fixture->setPolygon(RangedPolygon::fitted(outline(i, f)));
                body->insertFixture(fixture);
            }
        }
        const QString path = folder.filePath(QStringLiteral("project-%1.vwb").arg(bodies));
        return ProjectFileWriter().writeFile(path, &document) ? path : QString();
    }

    static QImage spriteImage(int index)
    {
        QImage image(spriteWidth, spriteHeight, QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setBrush(QColor(90, 60, 200, 128 + index % 128));
        painter.drawEllipse(QPoint(spriteWidth / 2, spriteHeight / 2), 40 + index % 80, 60);
        return image;
    }

    QTemporaryDir m_dir;
    std::map<int, QString> m_projects;
};

void readProject(benchmark::State &state, bool forPublish)
{
    const QString path = Projects::instance().project(int(state.range(0)));
    if (path.isEmpty()) {
        state.SkipWithError("the project cannot be written");
        return;
    }
    for (auto _ : state) {
        std::unique_ptr<PolygonDataBatch> polygons;
        ProjectFileReader reader;
        if (forPublish) {
            polygons = polygonTemplateData();
            reader.setBodyReadHandler(
                [&polygons](const Element *body) { polygons->addBody(body); });
        }
        std::unique_ptr<ElementListModel> document(reader.open(path));
        state.PauseTiming();
        if (document->rowCount() != state.range(0))
            state.SkipWithError("bodies are missing");
        polygons.reset();
        document.reset();
        state.ResumeTiming();
    }
}

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    QCoreApplication application(argc, argv);
    ExporterRegistry::instance()->loadFolder(QStringLiteral(VELTRANE_SHARE_DIR "/exporters"));
    auto *alone = benchmark::RegisterBenchmark("BM_ReadProject", readProject, false);
    alone->Unit(benchmark::kMillisecond)->UseRealTime();
    argsOrSmoke(alone, {{200}, {2000}}, {20});
    auto *forPublish = benchmark::RegisterBenchmark("BM_ReadProjectForPublish", readProject, true);
    forPublish->Unit(benchmark::kMillisecond)->UseRealTime();
    argsOrSmoke(forPublish, {{200}, {2000}}, {20});
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
