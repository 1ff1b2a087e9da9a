/*
 * Builds an Exporter from the exporter.xml of a folder, checking as it reads and throwing an Error
 * at the first thing it refuses. The load method drives the whole run: general texts, frame,
 * engine, the four parameter groups, then orientation and template. The read methods share
 * m_reader, whose current element moves with enter and leave, so an enter needs its leave before
 * the next section is read. They write straight into m_exporter, which goes to the caller only
 * once the checks have passed.
 */
#include "exporterloader.h"

#include "error.h"
#include "exporter.h"
#include "filetools.h"
#include "genericparameter.h"
#include "numbertext.h"
#include "parameterbounds.h"
#include "parameternamecheck.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {
const QString descriptionFileName = QStringLiteral("/exporter.xml");

[[noreturn]] void fail(const QString &message)
{
    throw Error(message, QString(), -1);
}

// Absent and empty floats both count as 0.0 here; the float is widened as is.
double floatToDouble(const QVariant &value)
{
    return double(value.toFloat());
}

bool isInsideFolder(const QString &folder, const QString &fileName)
{
    // Tested before joining, since folder + "/" + "/tmp/a" would look like a path below the
    // folder.
    if (QDir::isAbsolutePath(fileName))
        return false;
    // Cleaning folds the dots first: "a/../../b" becomes "../b" and is refused, while "a/../b"
    // becomes "b" and goes on.
    const QString cleaned = QDir::cleanPath(fileName);
    if (cleaned == QLatin1String("..") || cleaned.startsWith(QLatin1String("../")))
        return false;
    // A symbolic link can still lead out, which only the canonical paths show;
    // a dangling one has no canonical path and is refused with them.
    const QFileInfo file(folder + QLatin1Char('/') + fileName);
    // A plain name with no file behind it has no canonical path to compare, so the text tests
    // above decide.
    if (!file.exists() && !file.isSymLink())
        return true;
    // Both sides are canonical, so an exporter folder that is itself reached through a link still
    // matches its files.
    return FileTools::isBelowFolder(QFileInfo(folder).canonicalFilePath(),
                                    file.canonicalFilePath());
}
} // namespace

ExporterLoader::ExporterLoader() = default;
ExporterLoader::~ExporterLoader() = default;

std::unique_ptr<Exporter> ExporterLoader::load(const QString &folder)
{
    // A new object for each load; one left half filled by a failed load is freed here.
    m_exporter = std::make_unique<Exporter>(folder);
    m_reader.open(folder + descriptionFileName, QStringLiteral("exporter"));

    // Comes first because later messages quote the display name.
    readGeneral();
    readYAxisDirection();
    readAnchorPoint();
    readOrigin();
    // Sets an orientation that follows from the engine, so it has to run before
    // readPolygonOrientation, which may replace it.
    readPhysicsEngine();
    // One checker for all four groups, so it meets the names of every scope.
    ParameterNameCheck names(folder);
    readParameterGroup(QStringLiteral("global"), ValueScope::Project, names,
                       m_exporter->m_globalParameters);
    readParameterGroup(QStringLiteral("body"), ValueScope::Body, names,
                       m_exporter->m_bodyParameters);
    readParameterGroup(QStringLiteral("fixture"), ValueScope::Fixture, names,
                       m_exporter->m_fixtureParameters);
    // Goes into the fixture list behind the fixture group's own definitions, under the same scope.
    readParameterGroup(QStringLiteral("collision"), ValueScope::Fixture, names,
                       m_exporter->m_fixtureParameters);
    readPolygonOrientation();
    m_exporter->m_supportsCircles = m_reader.readBool(QStringLiteral("supportsCircles"), true);
    checkTemplateFile();

    // Hands ownership to the caller and leaves m_exporter null.
    return std::move(m_exporter);
}

void ExporterLoader::readGeneral()
{
    Exporter &exporter = *m_exporter;
    exporter.m_name = m_reader.childText(QStringLiteral("name"));
    // An empty text still gives one alias, the empty string, because split keeps empty parts.
    exporter.m_aliases = m_reader.childText(QStringLiteral("aliases")).split(QLatin1Char(','));
    exporter.m_displayName = m_reader.childText(QStringLiteral("displayName"));
    exporter.m_description = m_reader.childText(QStringLiteral("description"));
    exporter.m_version = m_reader.childText(QStringLiteral("version"));
    exporter.m_templateFileName = m_reader.childText(QStringLiteral("template"));
    exporter.m_fileExtension = m_reader.childText(QStringLiteral("fileExtension"));
    exporter.m_multiFileMode = m_reader.readBool(QStringLiteral("multiFileMode"), false);
    checkLength(exporter.m_displayName, maximumDisplayNameLength, tr("its display name"));
    checkFileExtension();
}

void ExporterLoader::readYAxisDirection()
{
    // Case does not matter, but a direction has to be given: an empty text matches neither name
    // and fails.
    const QString text = m_reader.childText(QStringLiteral("yAxisDirection")).toLower();
    if (text == QLatin1String("up"))
        m_exporter->m_yAxisDirection = YAxisUp;
    else if (text == QLatin1String("down"))
        m_exporter->m_yAxisDirection = YAxisDown;
    else
        fail(tr("yAxisDirection: %1. Supported directions are: up, down. EngineFile: %2")
                 .arg(text, m_reader.fileName()));
}

void ExporterLoader::readAnchorPoint()
{
    // relX and relY are looked up in the current element, so the point must be read before leave.
    m_reader.enter(QStringLiteral("anchorPoint"));
    m_exporter->m_anchorPointEnabled = m_reader.readBool(QStringLiteral("enabled"), true);
    m_exporter->m_defaultAnchorPointRel = readRelativePoint();
    m_reader.leave();
}

void ExporterLoader::readOrigin()
{
    m_reader.enter(QStringLiteral("origin"));
    const QString text = m_reader.childText(QStringLiteral("type")).toLower();
    if (text == QLatin1String("anchorpoint"))
        m_exporter->m_originType = OriginAnchorPoint;
    else if (text == QLatin1String("fixed"))
        m_exporter->m_originType = OriginFixed;
    else
        fail(tr("origin: %1. Supported origin types are: anchorpoint, fixed. EngineFile: %2")
                 .arg(text, m_reader.fileName()));
    m_exporter->m_originRel = readRelativePoint();
    m_reader.leave();
}

void ExporterLoader::readPhysicsEngine()
{
    // Box2D implies counterclockwise polygons and Chipmunk clockwise ones; generic leaves the
    // constructor's OrientationNone.
    const QString text = m_reader.childText(QStringLiteral("physicsEngine")).toLower();
    if (text == QLatin1String("generic")) {
        m_exporter->m_physicsEngine = EngineGeneric;
    } else if (text == QLatin1String("box2d")) {
        m_exporter->m_physicsEngine = EngineBox2D;
        m_exporter->m_polygonOrientation = OrientationCounterClockwise;
    } else if (text == QLatin1String("chipmunk")) {
        m_exporter->m_physicsEngine = EngineChipmunk;
        m_exporter->m_polygonOrientation = OrientationClockwise;
    } else {
        fail(tr("Phsics engine not supported: %1. Supported engines are: box2d, chipmunk, "
                "generic. EngineFile: %2")
                 .arg(text, m_reader.fileName()));
    }
}

void ExporterLoader::readParameterGroup(const QString &groupName, ValueScope scope,
                                        ParameterNameCheck &names,
                                        QList<GenericParameter *> &parameters)
{
    m_reader.enter(groupName);
    QDomElement element = m_reader.firstChild(QStringLiteral("parameter"));
    while (!element.isNull()) {
        m_reader.enter(element);
        // Held by the unique_ptr until the name check has passed, so a refused parameter is freed
        // when the check throws.
        std::unique_ptr<GenericParameter> parameter = readParameter();
        names.check(*parameter, groupName, scope);
        // From here the exporter owns the definition and deletes it in its destructor.
        parameters.append(parameter.release());
        // The sibling is looked up while the reader still stands on this parameter; after leave it
        // would stand on the group and search beside that.
        element = m_reader.nextSibling(QStringLiteral("parameter"));
        m_reader.leave();
    }
    m_reader.leave();
}

std::unique_ptr<GenericParameter> ExporterLoader::readParameter()
{
    const QString name = m_reader.childText(QStringLiteral("name"));
    checkLength(name, maximumNameLength, tr("a parameter's name"));
    const QString displayName = m_reader.childText(QStringLiteral("displayName"));
    checkLength(displayName, maximumDisplayNameLength,
                tr("the display name of parameter \"%1\"").arg(name));
    const QString description = m_reader.childText(QStringLiteral("description"));
    const QString shortDescription = m_reader.childText(QStringLiteral("shortDescription"));
    const QString typeText = m_reader.childText(QStringLiteral("type"));
    const std::optional<ParameterType> type = ParameterTypeRow::named(typeText);
    if (!type)
        fail(tr("ExporterLoader %1: Unsupported custom value type %2 for %3")
                 .arg(m_exporter->m_displayName, typeText, name));

    auto parameter = std::make_unique<GenericParameter>(*type);
    parameter->m_name = name;
    parameter->m_displayName = displayName;
    parameter->m_description = description;
    parameter->m_shortDescription = shortDescription;

    // What each type reads beside the texts every definition has.
    switch (*type) {
    case ParameterType::Float:
    case ParameterType::Int:
    case ParameterType::UInt:
    case ParameterType::UInt16:
        // Each of the three stays a null QVariant when its text is empty, which stands for no
        // limit or no default.
        parameter->m_min = readNumber(*parameter, QStringLiteral("min"));
        parameter->m_max = readNumber(*parameter, QStringLiteral("max"));
        parameter->m_defaultValue = readNumber(*parameter, QStringLiteral("default"));
        // An integer's absent default has always been 0.
        if (*type != ParameterType::Float && parameter->m_defaultValue.isNull()) {
            // Converted so that the variant holds the type stored for this kind rather than a
            // plain int. checkBounds below judges this 0 like a written default.
            parameter->m_defaultValue = 0;
            parameter->m_defaultValue.convert(ParameterTypeRow::of(*type).stored);
        }
        checkBounds(*parameter);
        if (*type != ParameterType::Float)
            parameter->m_bitfield = m_reader.readBool(QStringLiteral("bitfield"), false);
        break;
    case ParameterType::Bool:
        parameter->m_defaultValue = m_reader.readBool(QStringLiteral("default"), false);
        break;
    case ParameterType::Bitfield:
        // "size" is the bits of one row.
        parameter->m_bitfield = true;
        parameter->m_size = m_reader.readInt(QStringLiteral("size"));
        break;
    case ParameterType::Enum:
        // Moves the reader into the values element and back, so the default below is read from the
        // parameter itself.
        readEnumValues(*parameter);
        parameter->m_defaultValue = m_reader.childText(QStringLiteral("default"));
        checkLength(parameter->m_defaultValue.toString(), maximumNameLength,
                    tr("the default of parameter \"%1\"").arg(name));
        break;
    case ParameterType::String:
        parameter->m_defaultValue = m_reader.childText(QStringLiteral("default"));
        checkLength(parameter->m_defaultValue.toString(), maximumDefaultLength,
                    tr("the default of parameter \"%1\"").arg(name));
        break;
    }
    return parameter;
}

QVariant ExporterLoader::readNumber(const GenericParameter &parameter, const QString &name) const
{
    const QString text = m_reader.childText(name);
    if (text.isEmpty())
        return QVariant();
    const ParameterTypeRow &row = ParameterTypeRow::of(parameter.m_type);
    const ParameterBounds type = ParameterBounds::ofType(parameter.m_type);
    bool ok = false;
    double number = 0;
    if (row.isInteger()) {
        // Base 10 only: "0x10" and "1.5" fail, and "010" is ten. A number like 70000 for UInt16
        // still parses and is left to type.refusal below.
        const qlonglong whole = text.toLongLong(&ok, 10);
        number = double(whole);
    } else {
        // Parsed at the float precision in which it is stored; the widened number serves the range
        // test and is narrowed again on return.
        const float single = text.toFloat(&ok);
        number = NumberText::shortestDouble(single);
    }
    // One message covers both text that is no number and a number the type refuses. The element
    // name is turned into a translatable word.
    if (!ok || !type.refusal(number).isEmpty())
        refuseNumber(parameter, name == QLatin1String("min")       ? tr("minimum")
                                    : name == QLatin1String("max") ? tr("maximum")
                                                                   : tr("default"),
                     tr("is no number of type %1").arg(row.typeName()));
    if (!row.isInteger())
        return QVariant(float(number));
    QVariant value = qlonglong(number);
    value.convert(row.stored);
    return value;
}

void ExporterLoader::checkBounds(const GenericParameter &parameter) const
{
    const ParameterBounds type = ParameterBounds::ofType(parameter.m_type);
    const std::optional<double> minimum = type.numberOf(parameter.m_min);
    const std::optional<double> maximum = type.numberOf(parameter.m_max);
    // Compared only when both are given; equal limits pass and leave a single value.
    if (minimum && maximum && *minimum > *maximum)
        refuseNumber(parameter, tr("minimum"),
                     tr("is more than its maximum %1").arg(NumberText::shortest(*maximum)));
    // A float without a default shows 0 in its field.
    const QVariant defaultValue
        = parameter.m_defaultValue.isNull() ? QVariant(0.0f) : parameter.m_defaultValue;
    // The bounds come from the parameter itself, so its minimum and maximum must be set by now. A
    // float with minimum 1 and no default is tested as 0.
    const QString reason = ParameterBounds::of(parameter).refusal(defaultValue);
    if (!reason.isEmpty())
        refuseNumber(parameter, tr("default"),
                     tr("is %1, %2").arg(NumberText::shortest(*type.numberOf(defaultValue)), reason));
}

void ExporterLoader::refuseNumber(const GenericParameter &parameter, const QString &name,
                                  const QString &reason) const
{
    // The reason completes the sentence, as in: the minimum of parameter "size" is more than its
    // maximum 5.
    fail(tr("%1: the %2 of parameter \"%3\" %4")
             .arg(m_exporter->m_folder, name, parameter.m_name, reason));
}

void ExporterLoader::readEnumValues(GenericParameter &parameter)
{
    m_reader.enter(QStringLiteral("values"));
    QDomElement element = m_reader.firstChild(QStringLiteral("value"));
    while (!element.isNull()) {
        m_reader.enter(element);
        const QString name = m_reader.childText(QStringLiteral("name"));
        const QString displayName = m_reader.childText(QStringLiteral("displayName"));
        checkLength(name, maximumNameLength,
                    tr("an item's name of parameter \"%1\"").arg(parameter.m_name));
        checkLength(displayName, maximumDisplayNameLength,
                    tr("an item's display name of parameter \"%1\"").arg(parameter.m_name));
        // Items without a name are skipped. One without a display name shows its name, so "a"
        // alone is stored as {a, a}.
        if (!name.isEmpty())
            parameter.m_values.append({name, displayName.isEmpty() ? name : displayName});
        // As with the parameters, the next item has to be found before leaving this one.
        element = m_reader.nextSibling(QStringLiteral("value"));
        m_reader.leave();
    }
    m_reader.leave();
}

void ExporterLoader::readPolygonOrientation()
{
    // Optional: an empty text keeps what readPhysicsEngine chose. Box2D with "cw" ends up
    // clockwise, Box2D without an entry counterclockwise.
    const QString text = m_reader.childText(QStringLiteral("polygonOrientation")).toLower();
    if (text == QLatin1String("cw"))
        m_exporter->m_polygonOrientation = OrientationClockwise;
    else if (text == QLatin1String("ccw"))
        m_exporter->m_polygonOrientation = OrientationCounterClockwise;
    else if (!text.isEmpty())
        fail(tr("polygonOrientation: %1. Supported directions are: cw, ccw. EngineFile: %2")
                 .arg(text, m_reader.fileName()));
}

// The publisher reads the template from the exporter's folder, so a
// description must not make it read any other file.
void ExporterLoader::checkTemplateFile() const
{
    // Having no template name is accepted; only a given one has to lie inside the folder.
    const QString fileName = m_exporter->m_templateFileName;
    if (fileName.isEmpty() || isInsideFolder(m_exporter->m_folder, fileName))
        return;
    fail(tr("%1: Template %2 must be a file inside the exporter's folder")
             .arg(m_reader.fileName(), fileName));
}

// The extension ends the publish target's name and the save dialog's
// filter; a run of plain characters is all either needs.
void ExporterLoader::checkFileExtension() const
{
    // \A and \z tie the match to the whole text, where $ would let a trailing line break through.
    // The star accepts an empty extension, with which Exporter::fitsTarget takes any non-empty
    // name for a single file.
    static const QRegularExpression plain(QStringLiteral("\\A[A-Za-z0-9._-]*\\z"));
    const QString extension = m_exporter->m_fileExtension;
    checkLength(extension, maximumFileExtensionLength, tr("its file extension"));
    if (!plain.match(extension).hasMatch())
        fail(tr("%1: its file extension holds other characters than letters, digits, dots, "
                "dashes and underscores")
                 .arg(m_exporter->m_folder));
}

void ExporterLoader::checkLength(const QString &text, int limit, const QString &what) const
{
    // A text of exactly the limit passes. The size counts UTF-16 units, so a character outside the
    // basic plane counts twice.
    if (text.size() > limit)
        fail(tr("%1: %2 is longer than %3 characters").arg(m_exporter->m_folder, what).arg(limit));
}

QPointF ExporterLoader::readRelativePoint() const
{
    // A coordinate left out becomes 0, so a point that gives only relX 0.5 is (0.5, 0).
    return QPointF(floatToDouble(m_reader.readFloat(QStringLiteral("relX"))),
                   floatToDouble(m_reader.readFloat(QStringLiteral("relY"))));
}
