// Reads back what the end-to-end test made through the window: the saved
// project and the file published from it. Usage:
//   projectcheck PROJECT PUBLISHED BODY KEY VALUE VERTICES X Y
// The body named BODY must hold VALUE under KEY and one polygon of VERTICES
// vertices, one of them at (X, Y) in the document's pixels; the published
// body must carry the same value and that vertex in the exporter's frame.
// Prints what differs and exits non-zero then.

#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporterregistry.h"
#include "fixturepolygon.h"
#include "projectfilereader.h"

#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>

namespace {

// The document keeps the reported coordinates exactly; the published text
// rounds them.
const double documentTolerance = 1e-9;
const double publishedTolerance = 0.01;

QTextStream &err()
{
    static QTextStream stream(stderr);
    return stream;
}

bool near(const QPointF &a, const QPointF &b, double tolerance)
{
    return std::abs(a.x() - b.x()) <= tolerance && std::abs(a.y() - b.y()) <= tolerance;
}

struct Expectation
{
    QString body;
    QString key;
    double value = 0;
    int vertices = 0;
    QPointF vertex;
};

Element *findBody(const ElementListModel &model, const QString &name)
{
    for (int row = 0; row < model.rowCount(); ++row) {
        if (Element *element = model.element(row); element && element->name() == name)
            return element;
    }
    return nullptr;
}

// The vertex as the exporter publishes it, or nothing when the saved body
// is not as expected.
std::optional<QPointF> checkSaved(const QString &path, const Expectation &expected)
{
    const std::unique_ptr<ElementListModel> model(ProjectFileReader().open(path));
    const Element *body = findBody(*model, expected.body);
    if (!body) {
        err() << "saved project: no body " << expected.body << Qt::endl;
        return std::nullopt;
    }
    bool fine = true;
    const double value = body->value(expected.key).toDouble();
    if (std::abs(value - expected.value) > documentTolerance) {
        err() << "saved project: " << expected.key << " is " << value << Qt::endl;
        fine = false;
    }
    const QList<Fixture *> fixtures = body->fixtures();
    const auto *polygon
        = fixtures.size() == 1 ? dynamic_cast<FixturePolygon *>(fixtures.first()) : nullptr;
    if (!polygon) {
        err() << "saved project: " << fixtures.size() << " fixtures, not one polygon" << Qt::endl;
        return std::nullopt;
    }
    const GPolygonF outline = polygon->polygon();
    if (outline.size() != expected.vertices) {
        err() << "saved project: " << outline.size() << " vertices" << Qt::endl;
        fine = false;
    }
    const bool hasVertex = std::any_of(outline.begin(), outline.end(), [&](const QPointF &point) {
        return near(point, expected.vertex, documentTolerance);
    });
    if (!hasVertex) {
        err() << "saved project: no vertex at " << expected.vertex.x() << "," << expected.vertex.y()
              << Qt::endl;
        fine = false;
    }
    if (!fine)
        return std::nullopt;
    return polygon->exportedPolygon(polygon->origin(), GPolygonF({expected.vertex})).first();
}

bool checkPublished(const QString &path, const Expectation &expected, const QPointF &vertex)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        err() << "published file: cannot read " << path << Qt::endl;
        return false;
    }
    const QJsonArray bodies
        = QJsonDocument::fromJson(file.readAll()).object().value("bodies").toArray();
    for (const QJsonValue &entry : bodies) {
        const QJsonObject body = entry.toObject();
        if (body.value("name").toString() != expected.body)
            continue;
        bool fine = true;
        if (std::abs(body.value(expected.key).toDouble() - expected.value) > publishedTolerance) {
            err() << "published file: " << expected.key << " is "
                  << body.value(expected.key).toDouble() << Qt::endl;
            fine = false;
        }
        bool hasVertex = false;
        for (const QJsonValue &fixture : body.value("fixtures").toArray()) {
            for (const QJsonValue &piece : fixture.toObject().value("polygons").toArray()) {
                for (const QJsonValue &point : piece.toArray()) {
                    const QPointF published(point.toObject().value("x").toDouble(),
                                            point.toObject().value("y").toDouble());
                    hasVertex = hasVertex || near(published, vertex, publishedTolerance);
                }
            }
        }
        if (!hasVertex) {
            err() << "published file: no vertex at " << vertex.x() << "," << vertex.y() << Qt::endl;
            fine = false;
        }
        return fine;
    }
    err() << "published file: no body " << expected.body << Qt::endl;
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    // Bodies decode their images, which needs a GUI application but no screen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 9) {
        err() << "usage: projectcheck PROJECT PUBLISHED BODY KEY VALUE VERTICES X Y" << Qt::endl;
        return 2;
    }
    Expectation expected;
    expected.body = arguments.at(3);
    expected.key = arguments.at(4);
    expected.value = arguments.at(5).toDouble();
    expected.vertices = arguments.at(6).toInt();
    expected.vertex = QPointF(arguments.at(7).toDouble(), arguments.at(8).toDouble());
    try {
        ExporterRegistry::instance()->loadAll();
        const std::optional<QPointF> vertex = checkSaved(arguments.at(1), expected);
        if (!vertex || !checkPublished(arguments.at(2), expected, *vertex))
            return 1;
    } catch (const Error &error) {
        err() << error.toString() << Qt::endl;
        return 1;
    }
    return 0;
}
