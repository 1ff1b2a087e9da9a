#pragma once

#include "genericparameter.h"

#include <QList>
#include <QMetaType>
#include <QPointF>
#include <QString>
#include <QStringList>

// The numbers are stored in project files and compared by callers: keep them.
enum YAxisDirection { YAxisUp = 0, YAxisDown = 1 };
enum PhysicsEngine { EngineGeneric = 0, EngineBox2D = 1, EngineChipmunk = 2 };
enum OriginType { OriginAnchorPoint = 0, OriginFixed = 1 };
enum PolygonOrientation {
    OrientationNone = 0,
    OrientationClockwise = 1,
    OrientationCounterClockwise = 2
};

// An exporter as read from its folder's exporter.xml: template settings, the
// frame of the published data and the parameter definitions of the three
// scopes. Only ExporterLoader fills it in; afterwards it never changes, and
// documents keep plain pointers to it, so whoever owns it must keep it alive
// for as long as any document exists.
class Exporter
{
public:
    explicit Exporter(const QString &folder);
    ~Exporter();

    QString name() const { return m_name; }
    QString displayName() const { return m_displayName; }
    QString version() const { return m_version; }
    QString description() const { return m_description; }
    QStringList aliases() const { return m_aliases; }
    QString folder() const { return m_folder; }
    QString templateFileName() const { return m_templateFileName; }
    QString fileExtension() const { return m_fileExtension; }
    // "." and the extension; "." alone when there is none.
    QString dottedFileExtension() const { return QLatin1Char('.') + m_fileExtension; }
    bool multiFileMode() const { return m_multiFileMode; }
    // Whether a publish can go to the target as it stands: an existing
    // folder when the output is split, else a name ending in the extension
    // exactly as written, as the game looks the file up by it; any name when
    // there is no extension. An empty target never fits. The window and the
    // command line both ask this.
    bool fitsTarget(const QString &target) const;
    YAxisDirection yAxisDirection() const { return m_yAxisDirection; }
    PhysicsEngine physicsEngineType() const { return m_physicsEngine; }
    OriginType originType() const { return m_originType; }
    QPointF originRel() const { return m_originRel; }
    QPointF defaultAnchorPointRel() const { return m_defaultAnchorPointRel; }
    bool anchorPointEnabled() const { return m_anchorPointEnabled; }
    PolygonOrientation polygonOrientation() const { return m_polygonOrientation; }
    bool supportsCircles() const { return m_supportsCircles; }
    QList<GenericParameter *> globalParameters() const { return m_globalParameters; }
    QList<GenericParameter *> bodyParameters() const { return m_bodyParameters; }
    // The fixture group's definitions followed by the collision group's.
    QList<GenericParameter *> fixtureParameters() const { return m_fixtureParameters; }

    // The default of the first parameter of that scope with exactly this
    // name; a null QVariant when the scope has none.
    QVariant globalDefaultValue(const QString &name) const;
    QVariant bodyDefaultValue(const QString &name) const;
    QVariant fixtureDefaultValue(const QString &name) const;
    // The first definition of that scope with exactly this name; null when
    // the scope has none.
    const GenericParameter *globalParameter(const QString &name) const;
    const GenericParameter *bodyParameter(const QString &name) const;
    const GenericParameter *fixtureParameter(const QString &name) const;

    // The body and then the fixture definitions of type "bitfield"; global
    // ones do not count.
    QList<GenericParameter *> bitfieldParameters() const;

    // "yaxis: up origin: Anchor" or "yaxis: down origin: (0.5,0.5)".
    QString summary() const;

private:
    Q_DISABLE_COPY(Exporter)
    friend class ExporterLoader;

    bool m_anchorPointEnabled;
    YAxisDirection m_yAxisDirection;
    PhysicsEngine m_physicsEngine;
    OriginType m_originType;
    QPointF m_defaultAnchorPointRel;
    QPointF m_originRel;
    QString m_folder;
    QString m_name;
    QString m_displayName;
    QString m_version;
    QString m_templateFileName;
    QString m_fileExtension;
    bool m_multiFileMode;
    QString m_description;
    QStringList m_aliases;
    QList<GenericParameter *> m_globalParameters;
    QList<GenericParameter *> m_bodyParameters;
    QList<GenericParameter *> m_fixtureParameters;
    PolygonOrientation m_polygonOrientation;
    bool m_supportsCircles;
};

Q_DECLARE_METATYPE(Exporter *)
Q_DECLARE_METATYPE(QList<GenericParameter *>)
