#pragma once

#include "documentkeys.h"
#include "exporterxmlreader.h"
#include "parametertype.h"

#include <QCoreApplication>
#include <QList>
#include <QPointF>
#include <QString>
#include <QVariant>
#include <memory>

class Exporter;
class GenericParameter;
class ParameterNameCheck;

// Turns one exporter folder into an Exporter. The first fault in its
// exporter.xml raises Error and discards the half-built definition, so the
// order of the reads decides which of several faults is reported.
class ExporterLoader
{
    Q_DECLARE_TR_FUNCTIONS(ExporterLoader)

public:
    ExporterLoader();
    ~ExporterLoader();

    // Reads folder + "/exporter.xml"; the folder is kept as given.
    std::unique_ptr<Exporter> load(const QString &folder);

private:
    void readGeneral();
    void readYAxisDirection();
    void readAnchorPoint();
    void readOrigin();
    void readPhysicsEngine();
    // Appends the group's definitions, each checked by names.
    void readParameterGroup(const QString &groupName, ValueScope scope, ParameterNameCheck &names,
                            QList<GenericParameter *> &parameters);
    // Reads the current element as one parameter definition.
    std::unique_ptr<GenericParameter> readParameter();
    // "min", "max" or "default" of a numeric type; null for the others.
    QVariant readNumber(const QString &name, ParameterType type) const;
    void readEnumValues(GenericParameter &parameter);
    void readPolygonOrientation();
    void checkTemplateFile() const;
    QPointF readRelativePoint() const;

    std::unique_ptr<Exporter> m_exporter;
    ExporterXmlReader m_reader;
};
