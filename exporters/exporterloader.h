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
// order of the reads decides which of several faults is reported. The names
// a description gives are bounded by what a name can be; a text past its
// bound is a fault, named without the text itself.
class ExporterLoader
{
    Q_DECLARE_TR_FUNCTIONS(ExporterLoader)

public:
    // Parameter names and enumeration items are keys a template compares.
    static constexpr int maximumNameLength = 64;
    // The exporter's, a parameter's and an enumeration item's shown names.
    static constexpr int maximumDisplayNameLength = 100;
    // Letters, digits, dots, dashes and underscores; empty for none.
    static constexpr int maximumFileExtensionLength = 16;
    // A string parameter's default; an enumeration's names an item.
    static constexpr int maximumDefaultLength = 1000;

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
    // "min", "max" or "default" of a number type, in the type the type's row
    // stores; null when absent. Text that is no number of the type, or lies
    // past its range, refuses the exporter.
    QVariant readNumber(const GenericParameter &parameter, const QString &name) const;
    // Refuses a definition whose minimum is above its maximum, or whose
    // default lies outside them: its field could not show it.
    void checkBounds(const GenericParameter &parameter) const;
    [[noreturn]] void refuseNumber(const GenericParameter &parameter, const QString &name,
                                   const QString &reason) const;
    void readEnumValues(GenericParameter &parameter);
    void readPolygonOrientation();
    void checkTemplateFile() const;
    void checkFileExtension() const;
    // Raises Error when the text is longer than limit; what names the text
    // in the message.
    void checkLength(const QString &text, int limit, const QString &what) const;
    QPointF readRelativePoint() const;

    std::unique_ptr<Exporter> m_exporter;
    ExporterXmlReader m_reader;
};
