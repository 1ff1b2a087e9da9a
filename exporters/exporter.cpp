/*
 * Answers questions about a loaded exporter: parameter lookups by name, whether a publish target
 * fits, and a short text of its axis and origin. The lookups of the three scopes share one linear
 * search, and the definitions belong to this object, so pointers handed out die with it.
 */
#include "exporter.h"

#include <QDir>
#include <QLocale>

namespace {
const GenericParameter *parameterIn(const QList<GenericParameter *> &parameters,
                                    const QString &name)
{
    for (const GenericParameter *parameter : parameters) {
        if (parameter->name() == name)
            return parameter;
    }
    return nullptr;
}

QVariant defaultValueIn(const QList<GenericParameter *> &parameters, const QString &name)
{
    const GenericParameter *parameter = parameterIn(parameters, name);
    // A parameter that has no default also gives a null QVariant, so only the parameter lookup
    // tells whether the name exists.
    return parameter ? parameter->defaultValue() : QVariant();
}

void appendBitfields(QList<GenericParameter *> &result, const QList<GenericParameter *> &parameters)
{
    for (GenericParameter *parameter : parameters) {
        if (parameter->parameterType() == ParameterType::Bitfield)
            result.append(parameter);
    }
}

QString shortest(double value)
{
    // The fewest digits that read back as the same double, so 0.5 stays 0.5.
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}
} // namespace

// Starting values for the loader to overwrite; OrientationNone remains for a generic engine whose
// description names no orientation.
Exporter::Exporter(const QString &folder)
    : m_anchorPointEnabled(true), m_yAxisDirection(YAxisUp), m_physicsEngine(EngineGeneric),
      m_originType(OriginAnchorPoint), m_folder(folder), m_multiFileMode(false),
      m_polygonOrientation(OrientationNone), m_supportsCircles(true)
{
}

Exporter::~Exporter()
{
    qDeleteAll(m_globalParameters);
    qDeleteAll(m_bodyParameters);
    qDeleteAll(m_fixtureParameters);
}

QVariant Exporter::globalDefaultValue(const QString &name) const
{
    return defaultValueIn(m_globalParameters, name);
}

QVariant Exporter::bodyDefaultValue(const QString &name) const
{
    return defaultValueIn(m_bodyParameters, name);
}

QVariant Exporter::fixtureDefaultValue(const QString &name) const
{
    return defaultValueIn(m_fixtureParameters, name);
}

const GenericParameter *Exporter::globalParameter(const QString &name) const
{
    return parameterIn(m_globalParameters, name);
}

const GenericParameter *Exporter::bodyParameter(const QString &name) const
{
    return parameterIn(m_bodyParameters, name);
}

const GenericParameter *Exporter::fixtureParameter(const QString &name) const
{
    return parameterIn(m_fixtureParameters, name);
}

QList<GenericParameter *> Exporter::bitfieldParameters() const
{
    QList<GenericParameter *> result;
    appendBitfields(result, m_bodyParameters);
    appendBitfields(result, m_fixtureParameters);
    return result;
}

bool Exporter::fitsTarget(const QString &target) const
{
    if (target.isEmpty())
        return false;
    if (m_multiFileMode)
        return QDir(target).exists();
    // An empty extension has to be tested first: dottedFileExtension would then be a lone dot and
    // refuse a name like "level".
    return m_fileExtension.isEmpty() || target.endsWith(dottedFileExtension(), Qt::CaseSensitive);
}

QString Exporter::summary() const
{
    // The loader reads a relative point for either origin type, but only a fixed origin uses it
    // here.
    const QString origin = m_originType == OriginFixed
        ? QStringLiteral("(%1,%2)").arg(shortest(m_originRel.x()), shortest(m_originRel.y()))
        : QStringLiteral("Anchor");
    return QStringLiteral("yaxis: %1 origin: %2")
        .arg(m_yAxisDirection == YAxisDown ? QStringLiteral("down") : QStringLiteral("up"), origin);
}
