#include "bodynamerule.h"
#include "coordinaterange.h"
#include "documentkeys.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "heldshapes.h"
#include "heldvalues.h"
#include "parametervaluerule.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"
#include "projecttestfolder.h"
#include "testmain.h"

#include <QSignalSpy>
#include <QVariant>

#include <climits>
#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <utility>

// What a value may be is one rule for each kind, asked by every way in. A
// document is built with a value at or past its kind's edge through one way
// in; the document holds what the rule lets in and refuses the rest where
// it was offered; its saved project reads back unchanged, and a stranger's
// file past the rule is changed at reading, with a notice. One row is one
// kind, one way and one value, so a new kind adds its ways and its rows.
namespace {

QString text(const char *latin1)
{
    return QString::fromLatin1(latin1);
}

// How a value reaches the document; false when the document refused it.
using Way = std::function<bool(ElementListModel &, const QVariant &)>;
// What the document holds of the kind.
using Held = std::function<QVariant(const ElementListModel &)>;

struct Kind
{
    Held held;
    QHash<QString, Way> ways;
};

QStringList bodyNames(const ElementListModel &document)
{
    QStringList names;
    for (int row = 0; row < document.rowCount(); ++row)
        names << document.element(row)->name();
    return names;
}

// A body without a sprite reads back with an empty path, which names none.
QStringList spritePaths(const ElementListModel &document)
{
    QStringList paths;
    for (int row = 0; row < document.rowCount(); ++row)
        paths << document.element(row)->imageFileNames();
    paths.removeAll(QString());
    return paths;
}

// A body for the ways that change one, named as the value is not.
Element *startBody(ElementListModel &document)
{
    auto *body = new Element(&document);
    body->setNameDirect(BodyName::fitted(text("start")));
    document.appendRow(body);
    return body;
}

// A body of the name, as a document holds it, cloned twice as Ctrl+D
// clones it.
bool cloneTwice(ElementListModel &document, const QVariant &name)
{
    startBody(document)->setNameDirect(BodyName::fitted(name.toString()));
    const QModelIndex source = document.index(0, 0);
    return document.cloneElement(source) && document.cloneElement(source);
}

// Added as Add sprites and a drop add files; false when no body came.
bool addSprite(ElementListModel &document, const QVariant &path)
{
    document.addImageFile(path.toString());
    return document.rowCount() == 1;
}

// A body of a triangle, a circle and an anchor within the range, for the
// ways that change one coordinate of them.
Element *shapedBody(ElementListModel &document)
{
    Element *body = startBody(document);
    body->restoreAnchorPointAbs(RangedPoint::fitted(QPointF(3, 4)));
    auto *polygon = new FixturePolygon(body);
    polygon->setPolygon(
        RangedPolygon::fitted(GPolygonF({QPointF(1, 2), QPointF(40, 2), QPointF(1, 40)})));
    body->insertFixture(polygon);
    auto *circle = new FixtureCircle(body);
    circle->setCircle(RangedCircle::fitted(GCircle(QPointF(10, 10), 5)));
    body->insertFixture(circle);
    return body;
}

template<class Shape> Shape *firstOf(const ElementListModel &document)
{
    for (Fixture *fixture : document.element(0)->fixtures()) {
        if (auto *shape = dynamic_cast<Shape *>(fixture))
            return shape;
    }
    return nullptr;
}

// Every digit a double holds: a fuzzy compare would call a value just past
// the range's end equal to the end.
QVariant exactly(double value)
{
    return QString::number(value, 'g', 17);
}

// One coordinate of the shaped body: how it is read, how the model's call
// and a stranger's file write it.
struct Coordinate
{
    std::function<double(const ElementListModel &)> read;
    std::function<bool(ElementListModel &, double)> change;
    std::function<void(ElementListModel &, double)> store;
};

Kind coordinateKind(const Coordinate &coordinate)
{
    return {[read = coordinate.read](const ElementListModel &document) {
                return exactly(read(document));
            },
            {{QStringLiteral("the model's call"),
              [change = coordinate.change](ElementListModel &document, const QVariant &value) {
                  shapedBody(document);
                  return change(document, value.toDouble());
              }},
             {QStringLiteral("a stranger's file"),
              [store = coordinate.store](ElementListModel &document, const QVariant &value) {
                  shapedBody(document);
                  store(document, value.toDouble());
                  return true;
              }}}};
}

GPolygonF withFirstX(GPolygonF polygon, double x)
{
    polygon[0].setX(x);
    return polygon;
}

GCircle withCentreX(GCircle circle, double x)
{
    circle.center.setX(x);
    return circle;
}

GCircle withRadius(GCircle circle, double radius)
{
    circle.radius = radius;
    return circle;
}

// A parameter's text in the document's values, set as every field sets it;
// taken when it made an undo step.
Kind parameterKind(const QString &key, const std::function<QVariant(const QVariant &)> &stored)
{
    return {[key](const ElementListModel &document) { return document.values().value(key); },
            {{QStringLiteral("the model's call"),
              [key, stored](ElementListModel &document, const QVariant &value) {
                  const int steps = document.undoStack()->count();
                  document.setValue(key, stored(value));
                  return document.undoStack()->count() == steps + 1;
              }},
             {QStringLiteral("a stranger's file"),
              [key, stored](ElementListModel &document, const QVariant &value) {
                  HeldValues::hold(document, key, stored(value));
                  return true;
              }}}};
}

// A number as its type and every digit it holds: QVariant's == would call
// the float 0.001 equal to the double.
QVariant typedNumber(const QVariant &value)
{
    if (!value.isValid())
        return value;
    const int digits = value.userType() == QMetaType::Float ? 9 : 17;
    return QStringLiteral("%1 %2").arg(QLatin1String(value.typeName()),
                                       QString::number(value.toDouble(), 'g', digits));
}

// A number parameter of the numbers' exporter, set as its field sets it.
Kind numberKind(const QString &key)
{
    Kind kind = parameterKind(key, [](const QVariant &value) { return value; });
    kind.held = [key](const ElementListModel &document) {
        return typedNumber(document.values().value(key));
    };
    return kind;
}

const QHash<QString, Kind> &kinds()
{
    static const QHash<QString, Kind> table {
        {text("body name"),
         {[](const ElementListModel &document) { return QVariant(bodyNames(document)); },
          {{text("renamed"),
            [](ElementListModel &document, const QVariant &name) {
                Element *body = startBody(document);
                const BodyName::Made made = BodyName::made(name.toString());
                if (made.name)
                    body->setName(*made.name);
                return bool(made.name);
            }},
           {text("cloned"), cloneTwice},
           {text("a stranger's file"),
            [](ElementListModel &document, const QVariant &name) {
                // Past the model's setter, as a stranger's file holds it.
                HeldValues::hold(*startBody(document), DocumentKeys::bodyName(), name);
                return true;
            }}}}},
        {text("sprite path"),
         {[](const ElementListModel &document) { return QVariant(spritePaths(document)); },
          {{text("added as a sprite"), addSprite},
           {text("added to a body's images"),
            [](ElementListModel &document, const QVariant &path) {
                Element *body = startBody(document);
                const ProjectPath::Made made = ProjectPath::made(path.toString());
                if (made.path)
                    body->addImageFileName(*made.path);
                return bool(made.path);
            }},
           {text("a stranger's file"),
            [](ElementListModel &document, const QVariant &path) {
                // Past the model's setter, as a stranger's file holds it.
                HeldValues::hold(*startBody(document), DocumentKeys::imageFileNames(),
                                 QStringList {path.toString()});
                return true;
            }}}}},
        {text("publish target"),
         {[](const ElementListModel &document) { return QVariant(document.exportFileName()); },
          {{text("chosen"),
            [](ElementListModel &document, const QVariant &path) {
                const ProjectPath::Made made = ProjectPath::made(path.toString());
                if (made.path)
                    document.setExportFileName(*made.path);
                return bool(made.path);
            }},
           {text("a stranger's file"),
            [](ElementListModel &document, const QVariant &path) {
                HeldValues::hold(document, DocumentKeys::exportFileName(), path);
                return true;
            }}}}},
        {text("vertex"),
         coordinateKind({[](const ElementListModel &document) {
                             return firstOf<FixturePolygon>(document)->polygon().at(0).x();
                         },
                         [](ElementListModel &document, double x) {
                             FixturePolygon *polygon = firstOf<FixturePolygon>(document);
                             return polygon->changePolygon(text("move vertex"),
                                                           withFirstX(polygon->polygon(), x));
                         },
                         [](ElementListModel &document, double x) {
                             FixturePolygon *polygon = firstOf<FixturePolygon>(document);
                             HeldShapes::holdPolygon(polygon, withFirstX(polygon->polygon(), x));
                         }})},
        {text("circle centre"),
         coordinateKind({[](const ElementListModel &document) {
                             return firstOf<FixtureCircle>(document)->center().x();
                         },
                         [](ElementListModel &document, double x) {
                             FixtureCircle *circle = firstOf<FixtureCircle>(document);
                             return circle->changeCircle(text("move circle"),
                                                         withCentreX(circle->circle(), x));
                         },
                         [](ElementListModel &document, double x) {
                             FixtureCircle *circle = firstOf<FixtureCircle>(document);
                             HeldShapes::holdCircle(circle, withCentreX(circle->circle(), x));
                         }})},
        {text("radius"),
         coordinateKind({[](const ElementListModel &document) {
                             return firstOf<FixtureCircle>(document)->radius();
                         },
                         [](ElementListModel &document, double radius) {
                             FixtureCircle *circle = firstOf<FixtureCircle>(document);
                             return circle->changeCircle(text("resize circle"),
                                                         withRadius(circle->circle(), radius));
                         },
                         [](ElementListModel &document, double radius) {
                             FixtureCircle *circle = firstOf<FixtureCircle>(document);
                             HeldShapes::holdCircle(circle, withRadius(circle->circle(), radius));
                         }})},
        {text("anchor"),
         coordinateKind({[](const ElementListModel &document) {
                             return document.element(0)->anchorPointAbs().x();
                         },
                         [](ElementListModel &document, double x) {
                             Element *body = document.element(0);
                             return body->moveAnchorPointAbs(body->anchorPointAbs(), QPointF(x, 4));
                         },
                         [](ElementListModel &document, double x) {
                             HeldValues::hold(*document.element(0), DocumentKeys::anchorPointAbs(),
                                              QPointF(x, 4));
                         }})},
        {text("parameter value"),
         parameterKind(text("p"), [](const QVariant &value) { return value; })},
        {text("int number"), numberKind(text("whole"))},
        {text("group number"), numberKind(text("group"))},
        {text("uint number"), numberKind(text("unsigned"))},
        {text("uint16 number"), numberKind(text("short"))},
        {text("bits number"), numberKind(text("bits16"))},
        {text("float number"), numberKind(text("float"))},
        {text("density number"), numberKind(text("density"))},
        {text("PTM ratio number"), numberKind(text("ptm_ratio"))},
        // The names of a bit field are one list; the long one is the second.
        {text("bit name"),
         parameterKind(text("bits"),
                       [](const QVariant &value) {
                           return QVariant(QStringList {text("a"), value.toString()});
                       })},
    };
    return table;
}

// The folder's path, then the character until the path takes the bytes of
// UTF-8 asked for (letters make up what the character cannot).
QString paddedPath(const QString &folder, const QString &fill, int bytes)
{
    QString path = folder + QLatin1Char('/');
    const int size = fill.toUtf8().size();
    while (path.toUtf8().size() + size <= bytes)
        path += fill;
    while (path.toUtf8().size() < bytes)
        path += QLatin1Char('a');
    return path;
}

QString nameCutNotice(int body)
{
    return QStringLiteral("The name of body %1 was longer than %2 characters and was cut there.")
        .arg(body)
        .arg(BodyNameRule::maximumLength);
}

QString halfNotice(int body)
{
    return QStringLiteral("The name of body %1 held half of a character (a lone surrogate), "
                          "which cannot be written; it was replaced by \uFFFD.")
        .arg(body);
}

QString pathHalfNotice(const QString &subject)
{
    return QStringLiteral("%1 held half of a character (a lone surrogate), which cannot be "
                          "written; it was replaced by \uFFFD.")
        .arg(subject);
}

QString targetDropNotice(const QString &reason)
{
    return QStringLiteral("The project's publish target was dropped: %1.").arg(reason);
}

QString coordinateNotice()
{
    return QStringLiteral("Body 1 held a coordinate or radius that was no number or lay more "
                          "than 1000000 pixels out; it was brought within.");
}

QString parameterHalfNotice(const QString &key)
{
    return QStringLiteral("The value of parameter %1 held half of a character (a lone "
                          "surrogate), which cannot be written; it was replaced by \uFFFD.")
        .arg(key);
}

QString parameterCutNotice(const QString &key)
{
    return QStringLiteral("The value of parameter %1 was longer than %2 characters and was cut "
                          "there.")
        .arg(key)
        .arg(ParameterValueRule::maximumTextLength);
}

} // namespace

// One number parameter of each kind, in the project's scope.
QString numbersExporter()
{
    const auto parameter = [](const char *name, const char *elements) {
        return QStringLiteral("<parameter><name>%1</name>%2</parameter>")
            .arg(QLatin1String(name), QLatin1String(elements));
    };
    return ExporterFolder::description(
        QStringLiteral("<name>numbers</name><global>")
        + parameter("whole", "<type>int</type>")
        + parameter("group", "<type>int</type><min>-32768</min><max>32767</max>")
        + parameter("unsigned", "<type>uint</type>")
        + parameter("short", "<type>uint16</type><default>1</default>")
        + parameter("bits16", "<type>uint16</type><bitfield>true</bitfield><default>65535</default>")
        + parameter("float", "<type>float</type><default>0.5</default>")
        + parameter("density", "<type>float</type><min>0</min><max>1000</max><default>1</default>")
        + parameter("ptm_ratio",
                    "<type>float</type><min>0.001</min><max>10000</max><default>32</default>")
        + QStringLiteral("</global>"));
}

QString numberNotice(const QString &key, const QString &reason, const QString &to)
{
    return QStringLiteral("The value of parameter %1 was %2 and was brought to %3.")
        .arg(key, reason, to);
}

class TestValueRoundTrip : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void everyWayInKeepsTheKindsRule_data();
    void everyWayInKeepsTheKindsRule();

private:
    std::unique_ptr<ProjectTestFolder> m_folder;
};

void TestValueRoundTrip::initTestCase()
{
    m_folder = std::make_unique<ProjectTestFolder>();
    const QString exporters = m_folder->path(text("numberexporters"));
    ExporterFolder::write(exporters, text("numbers"), numbersExporter());
    ExporterRegistry::instance()->loadFolder(exporters);
    QVERIFY(ExporterRegistry::instance()->find(text("numbers")));
}

void TestValueRoundTrip::everyWayInKeepsTheKindsRule_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("way");
    QTest::addColumn<QVariant>("offered");
    QTest::addColumn<bool>("taken");
    // What the document holds after the way, and after its saved project
    // has been read back.
    QTest::addColumn<QVariant>("held");
    QTest::addColumn<QVariant>("read");
    QTest::addColumn<QStringList>("notices");

    const int bound = BodyNameRule::maximumLength;
    const QString letters(bound, QLatin1Char('n'));
    const QString pair = QStringLiteral("\U0001F600");
    const QString start = text("start");
    const auto names = [](const QStringList &list) { return QVariant(list); };

    struct NameRow
    {
        const char *tag;
        QString name;
        QString fitted;
    };
    const QList<NameRow> nameRows {
        {"at the bound", letters, letters},
        {"one past it", letters + "x", letters},
        {"300 letters", QString(300, QLatin1Char('n')), letters},
        {"a pair at the bound", letters.left(bound - 2) + pair, letters.left(bound - 2) + pair},
        {"a pair across the bound", letters.left(bound - 1) + pair, letters.left(bound - 1)},
        {"empty", QString(), QString()},
    };
    for (const NameRow &row : nameRows) {
        const bool fits = row.name == row.fitted;
        const QString tag = text("body name, %1, ").arg(QLatin1String(row.tag));
        QTest::newRow(qPrintable(tag + "renamed"))
            << "body name"
            << "renamed" << QVariant(row.name) << fits << names({fits ? row.name : start})
            << names({fits ? row.name : start}) << QStringList();
        QTest::newRow(qPrintable(tag + "a stranger's file"))
            << "body name"
            << "a stranger's file" << QVariant(row.name) << true << names({row.name})
            << names({row.fitted}) << (fits ? QStringList() : QStringList {nameCutNotice(1)});
    }

    // Half of a character cannot be written as it is shown: the reader
    // shows it as U+FFFD, so the name holds that.
    struct HalfRow
    {
        const char *tag;
        QString name;
        QString fitted;
    };
    const QChar high(0xD800);
    const QChar low(0xDC00);
    const QChar replaced(QChar::ReplacementCharacter);
    const QList<HalfRow> halfRows {
        {"a lone high surrogate", text("lone") + high + "x", text("lone") + replaced + "x"},
        {"a lone low surrogate at the end", text("lone") + low, text("lone") + replaced},
        {"two low surrogates after a high one", text("a") + high + low + low,
         text("a") + high + low + replaced},
        {"a lone surrogate across the bound", letters.left(bound - 1) + high + "x",
         letters.left(bound - 1) + replaced},
    };
    for (const HalfRow &row : halfRows) {
        const QString tag = text("body name, %1, ").arg(QLatin1String(row.tag));
        QStringList notices {halfNotice(1)};
        if (row.name.size() > bound)
            notices << nameCutNotice(1);
        QTest::newRow(qPrintable(tag + "renamed"))
            << "body name"
            << "renamed" << QVariant(row.name) << false << names({start}) << names({start})
            << QStringList();
        QTest::newRow(qPrintable(tag + "a stranger's file"))
            << "body name"
            << "a stranger's file" << QVariant(row.name) << true << names({row.name})
            << names({row.fitted}) << notices;
    }

    // A clone's number never takes a name past the bound: the base gives
    // way, never inside a character, and every name stays unique.
    struct CloneRow
    {
        const char *tag;
        QString name;
        QStringList clones;
    };
    const QString shortened = letters.left(bound - 4);
    const QList<CloneRow> cloneRows {
        {"a short name", text("hero"), {text("hero (2)"), text("hero (3)")}},
        {"a name at the bound", letters, {shortened + " (2)", shortened + " (3)"}},
        {"a pair where the base is cut",
         letters.left(bound - 5) + pair + "x",
         {letters.left(bound - 5) + " (2)", letters.left(bound - 5) + " (3)"}},
        {"numbered at the bound, its number growing a digit",
         letters.left(bound - 4) + " (9)",
         {letters.left(bound - 5) + " (10)", letters.left(bound - 5) + " (11)"}},
    };
    for (const CloneRow &row : cloneRows) {
        const QStringList all = QStringList {row.name} + row.clones;
        QTest::newRow(qPrintable(text("body name, %1, cloned").arg(QLatin1String(row.tag))))
            << "body name"
            << "cloned" << QVariant(row.name) << true << names(all) << names(all) << QStringList();
    }

    // Paths of the project's folder, as a user chooses them; DIR stands for
    // the folder, which the test knows only when it runs.
    struct PathRow
    {
        const char *tag;
        QString path;
        // Empty when the path may be kept.
        QString reason;
        // What the reader makes of it, where it is another path.
        QString fitted = QString();
    };
    const QString control = text("the path holds a control character");
    const QString halfPath = text("the path holds half of a character (a lone surrogate)");
    const QString tooLong
        = QStringLiteral("the path is longer than this system allows (%1 bytes)").arg(PATH_MAX - 1);
    const QList<PathRow> pathRows {
        {"a plain name", text("DIR/out.png"), QString()},
        {"turned around", QStringLiteral("DIR/out\u202Egnp.exe"), QString()},
        {"a tab", text("DIR/out\t.png"), control},
        {"a delete", QStringLiteral("DIR/out\u007F.png"), control},
        {"a C1 control", QStringLiteral("DIR/out\u0085.png"), control},
        {"the longest path", text("LONGEST"), QString()},
        {"one byte past the longest", text("PAST"), tooLong},
        {"two-byte letters past the longest", text("WIDE"), tooLong},
        // The system would be handed "cr?x.png": another file than the one
        // shown. The reader makes it the file it shows.
        {"a lone surrogate", text("DIR/cr") + QChar(0xD800) + "x.png", halfPath,
         text("DIR/cr") + QChar(QChar::ReplacementCharacter) + "x.png"},
    };
    for (const PathRow &row : pathRows) {
        const bool fits = row.reason.isEmpty();
        const QVariant offered(row.path);
        const QString sprite = text("sprite path, %1, ").arg(QLatin1String(row.tag));
        QTest::newRow(qPrintable(sprite + "added as a sprite"))
            << "sprite path"
            << "added as a sprite" << offered << fits
            << names(fits ? QStringList {row.path} : QStringList())
            << names(fits ? QStringList {row.path} : QStringList()) << QStringList();
        QTest::newRow(qPrintable(sprite + "added to a body's images"))
            << "sprite path"
            << "added to a body's images" << offered << fits
            << names(fits ? QStringList {row.path} : QStringList())
            << names(fits ? QStringList {row.path} : QStringList()) << QStringList();
        // A stranger's sprite past the rule stays, a missing sprite; one of
        // half a character is made whole.
        const bool halved = !row.fitted.isEmpty();
        const QString read = halved ? row.fitted : row.path;
        QTest::newRow(qPrintable(sprite + "a stranger's file"))
            << "sprite path"
            << "a stranger's file" << offered << true << names({row.path}) << names({read})
            << (halved ? QStringList {pathHalfNotice(text("A sprite's path of body 1"))}
                       : QStringList());

        const QString target = text("publish target, %1, ").arg(QLatin1String(row.tag));
        QTest::newRow(qPrintable(target + "chosen"))
            << "publish target"
            << "chosen" << offered << fits << QVariant(fits ? row.path : QString())
            << QVariant(fits ? row.path : QString()) << QStringList();
        QTest::newRow(qPrintable(target + "a stranger's file"))
            << "publish target"
            << "a stranger's file" << offered << true << QVariant(row.path)
            << QVariant(halved ? read : fits ? row.path : QString())
            << (halved ? QStringList {pathHalfNotice(text("The project's publish target"))}
                : fits ? QStringList()
                       : QStringList {targetDropNotice(row.reason)});
    }

    // Where the shaped body starts, in the coordinate each kind changes.
    const QHash<QString, double> starts {
        {text("vertex"), 1}, {text("circle centre"), 10}, {text("radius"), 5}, {text("anchor"), 3}};
    const double top = CoordinateRange::maximumMagnitude;
    const double infinity = std::numeric_limits<double>::infinity();
    struct CoordinateRow
    {
        const char *tag;
        double value;
        // Where a stranger's value comes back within.
        double fitted;
    };
    const QList<CoordinateRow> coordinateRows {
        {"the top", top, top},
        {"the bottom", -top, -top},
        {"just past the top", std::nextafter(top, infinity), top},
        {"1e300", 1e300, top},
        {"-1e300", -1e300, -top},
        {"infinity", infinity, top},
        {"no number", std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (auto start = starts.cbegin(); start != starts.cend(); ++start) {
        for (const CoordinateRow &row : coordinateRows) {
            const QString &kind = start.key();
            const QString tag = kind + text(", %1, ").arg(QLatin1String(row.tag));
            const bool fits = CoordinateRange::holds(row.value);
            // The anchor lands on a whole pixel: a hair past the end is the end.
            const bool lands
                = kind == QLatin1String("anchor") && CoordinateRange::holds(std::round(row.value));
            const QVariant taken = exactly(fits || lands ? row.fitted : start.value());
            QTest::newRow(qPrintable(tag + "the model's call"))
                << kind << "the model's call" << QVariant(row.value) << (fits || lands) << taken
                << taken << QStringList();
            QTest::newRow(qPrintable(tag + "a stranger's file"))
                << kind << "a stranger's file" << QVariant(row.value) << true << exactly(row.value)
                << exactly(row.fitted) << (fits ? QStringList() : QStringList {coordinateNotice()});
        }
    }

    const int textBound = ParameterValueRule::maximumTextLength;
    const QString atTheBound(textBound, QLatin1Char('v'));
    // Half of a character is shown as U+FFFD and would be published as "?":
    // the model refuses it, the reader replaces it as the field shows it.
    struct TextRow
    {
        const char *tag;
        QString value;
        QString fitted;
        bool halved;
    };
    const QList<TextRow> textRows {
        {"40003 letters", QString(40003, QLatin1Char('v')), QString(40003, QLatin1Char('v')),
         false},
        {"at the bound", atTheBound, atTheBound, false},
        {"one past it", atTheBound + "x", atTheBound, false},
        {"a lone high surrogate", text("lone") + high + "x", text("lone") + replaced + "x", true},
        {"a lone surrogate across the bound", atTheBound.left(textBound - 1) + low + "x",
         atTheBound.left(textBound - 1) + replaced, true},
    };
    for (const auto &[kind, key] : {std::pair(text("parameter value"), text("p")),
                                    std::pair(text("bit name"), text("bits"))}) {
        const bool list = key == QLatin1String("bits");
        const auto stored = [list](const QString &value) {
            return list ? QVariant(QStringList {text("a"), value}) : QVariant(value);
        };
        for (const TextRow &row : textRows) {
            const bool fits = row.value == row.fitted;
            QStringList notices;
            if (row.halved)
                notices << parameterHalfNotice(key);
            if (row.value.size() > textBound)
                notices << parameterCutNotice(key);
            const QString tag = kind + text(", %1, ").arg(QLatin1String(row.tag));
            QTest::newRow(qPrintable(tag + "the model's call"))
                << kind << "the model's call" << QVariant(row.value) << fits
                << (fits ? stored(row.value) : QVariant())
                << (fits ? stored(row.value) : QVariant()) << QStringList();
            QTest::newRow(qPrintable(tag + "a stranger's file"))
                << kind << "a stranger's file" << QVariant(row.value) << true << stored(row.value)
                << stored(row.fitted)
                << (notices.isEmpty() ? QStringList() : QStringList {notices.join(' ')});
        }
    }

    // Numbers: each kind at, inside and past the ends of its type and of its
    // definition, with more decimals than a box of six shows. A stranger's
    // number past them is brought to the nearer end, no number to the
    // default, with a notice; the model's call refuses it.
    struct NumberKind
    {
        const char *kind;
        const char *key;
        QVariant lowest;
        QVariant highest;
        // Within both ends; a float's with more decimals than a box of six.
        QVariant inside;
        // The default, which no number is brought to.
        QVariant fallback;
        // The ends and the default as the notice writes them.
        const char *lowestText;
        const char *highestText;
        const char *fallbackText;
    };
    const float floatTop = std::numeric_limits<float>::max();
    const char *floatTopText = "340282350000000000000000000000000000000";
    const QList<NumberKind> numberKinds {
        {"int number", "whole", INT_MIN, INT_MAX, 7, 0, "-2147483648", "2147483647", "0"},
        {"group number", "group", -32768, 32767, -3, 0, "-32768", "32767", "0"},
        {"uint number", "unsigned", 0u, 4294967295u, 7u, 0u, "0", "4294967295", "0"},
        {"uint16 number", "short", 0, 65535, 7, 1, "0", "65535", "1"},
        {"bits number", "bits16", 0, 65535, 255, 65535, "0", "65535", "65535"},
        {"float number", "float", -floatTop, floatTop, 123.456789012345, 0.5f,
         "-340282350000000000000000000000000000000", floatTopText, "0.5"},
        {"density number", "density", 0.0f, 1000.0f, 0.000000123456789, 1.0f, "0", "1000", "1"},
        {"PTM ratio number", "ptm_ratio", 0.001f, 10000.0f, 9999.999999999, 32.0f, "0.001",
         "10000", "32"},
    };
    for (const NumberKind &number : numberKinds) {
        const bool whole = number.inside.userType() != QMetaType::Double;
        const QString lowest = QLatin1String(number.lowestText);
        const QString highest = QLatin1String(number.highestText);
        const QString fallback = QLatin1String(number.fallbackText);
        const QString below = text("less than %1, its minimum").arg(lowest);
        const QString above = text("more than %1, its maximum").arg(highest);
        const double infinity = std::numeric_limits<double>::infinity();
        struct Row
        {
            QString tag;
            QVariant value;
            // Invalid when the value is within; else where it is brought.
            QVariant fitted;
            QString reason;
            QString fittedText;
        };
        QList<Row> rows {
            {text("the lowest"), number.lowest, {}, {}, {}},
            {text("the highest"), number.highest, {}, {}, {}},
            {text("inside"), number.inside, {}, {}, {}},
            {text("1e300"), 1e300, number.highest, above, highest},
            {text("-1e300"), -1e300, number.lowest, below, lowest},
            {text("infinity"), infinity, number.highest, above, highest},
            {text("no number"), std::numeric_limits<double>::quiet_NaN(), number.fallback,
             text("no number"), fallback},
            {text("a text"), text("12"), number.fallback, text("no number"), fallback},
        };
        if (whole) {
            rows.append({text("one past the highest"), number.highest.toLongLong() + 1,
                         number.highest, above, highest});
            rows.append({text("one past the lowest"), number.lowest.toLongLong() - 1,
                         number.lowest, below, lowest});
            QVariant rounded = 3;
            rounded.convert(number.inside.userType());
            rows.append({text("a fraction"), 2.5, rounded, text("no whole number"), text("3")});
        } else {
            const double top = double(number.highest.toFloat());
            const double bottom = double(number.lowest.toFloat());
            // Within a float's range, past a definition's.
            const bool within = 1e20 <= top;
            rows.append({text("1e20"), 1e20, within ? QVariant() : number.highest,
                         within ? QString() : above, highest});
            rows.append({text("a hair past the highest"), top + std::abs(top) * 1e-6,
                         number.highest, above, highest});
            rows.append({text("a hair past the lowest"),
                         bottom == 0 ? -1e-300 : bottom - std::abs(bottom) * 1e-6, number.lowest,
                         below, lowest});
            // A float holds nothing between 0 and 1e-45.
            if (bottom <= 0)
                rows.append({text("nearer to 0 than a float"), 1e-300, 0.0f,
                             text("nearer to 0 than a float can be"), text("0")});
            rows.append({text("the smallest float"), 1e-45, bottom <= 0 ? QVariant() : number.lowest,
                         bottom <= 0 ? QString() : below, lowest});
        }
        for (const Row &row : rows) {
            const QString tag = text("%1, %2, ").arg(QLatin1String(number.kind), row.tag);
            const bool fits = !row.fitted.isValid();
            const QVariant within = typedNumber(fits ? row.value : row.fitted);
            QTest::newRow(qPrintable(tag + "the model's call"))
                << text(number.kind) << "the model's call" << row.value << fits
                << (fits ? typedNumber(row.value) : QVariant()) << (fits ? within : QVariant())
                << QStringList();
            QTest::newRow(qPrintable(tag + "a stranger's file"))
                << text(number.kind) << "a stranger's file" << row.value << true
                << typedNumber(row.value) << within
                << (fits ? QStringList()
                         : QStringList {numberNotice(text(number.key), row.reason, row.fittedText)});
        }
    }
}

void TestValueRoundTrip::everyWayInKeepsTheKindsRule()
{
    QFETCH(QString, kind);
    QFETCH(QString, way);
    QFETCH(QVariant, offered);
    QFETCH(bool, taken);
    QFETCH(QVariant, held);
    QFETCH(QVariant, read);
    QFETCH(QStringList, notices);

    const QString folder = m_folder->projectPath(text("images"));
    const QHash<QString, QString> paths {
        {text("LONGEST"), paddedPath(folder, text("a"), PATH_MAX - 1)},
        {text("PAST"), paddedPath(folder, text("a"), PATH_MAX)},
        {text("WIDE"), paddedPath(folder, QStringLiteral("\u00E9"), PATH_MAX)},
    };
    // The folder's path in place of DIR, and the long paths in place of
    // their names, in whatever the row holds.
    const auto placedText = [&](const QString &item) {
        QString result = paths.value(item, item);
        return result.replace(text("DIR"), folder);
    };
    const auto placed = [&](const QVariant &value) {
        if (value.userType() == QMetaType::QStringList) {
            QStringList list = value.toStringList();
            for (QString &item : list)
                item = placedText(item);
            return QVariant(list);
        }
        if (value.userType() == QMetaType::QString)
            return QVariant(placedText(value.toString()));
        return value;
    };
    offered = placed(offered);
    held = placed(held);
    read = placed(read);

    QVERIFY(kinds().value(kind).ways.contains(way));
    const Kind &rule = kinds().value(kind);
    ElementListModel document;
    const bool number = kind.endsWith(QLatin1String(" number"));
    document.setExporter(
        ExporterRegistry::instance()->find(number ? text("numbers") : text("testexporter")));
    QSignalSpy refusedSprites(&document, &ElementListModel::spritesRefused);
    QCOMPARE(rule.ways.value(way)(document, offered), taken);
    QCOMPARE(rule.held(document), held);
    // Sprites offered to the document are told when they make no body.
    const bool toldRefused = way == QLatin1String("added as a sprite") && !taken;
    QCOMPARE(refusedSprites.size(), toldRefused ? 1 : 0);

    const QString project = m_folder->projectPath(text("roundtrip.vwb"));
    QVERIFY(ProjectFileWriter().writeFile(project, &document));
    ProjectFileReader reader;
    const std::unique_ptr<ElementListModel> reopened(reader.open(project));
    QCOMPARE(rule.held(*reopened), read);
    QCOMPARE(reader.notices(), notices);

    // What was read is what the rule lets in: saved again, it reads back
    // the same, without a word.
    QVERIFY(ProjectFileWriter().writeFile(project, reopened.get()));
    ProjectFileReader again;
    const std::unique_ptr<ElementListModel> twice(again.open(project));
    QCOMPARE(rule.held(*twice), read);
    QCOMPARE(again.notices(), QStringList());
}

VELTRANE_TEST_GUI_MAIN(TestValueRoundTrip)
#include "tst_valueroundtrip.moc"
