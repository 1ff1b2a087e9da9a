#pragma once

#include "polygondatabatch.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QVariant>

#include <optional>
#include <vector>

class Element;
class ElementListModel;
class Fixture;
class FixturePolygon;
class GenericParameter;

// What the template data is built from, copied from a document on the
// document's own thread: plain values and implicitly shared containers, so
// that the data can be built on another thread while the document goes on
// changing. A copy costs little per body and fixture; the outlines' pieces
// come from a PolygonDataBatch. The exporter's definitions are read where
// they are: an exporter stays as it was loaded for the registry's life.
class TemplateSource
{
public:
    struct FixtureSource
    {
        QHash<QString, QVariant> values;
        QList<GenericParameter *> definitions;
        bool isCircle = false;
        QPointF center;
        double radius = 0;
        // A polygon's outline, and the fixture that stands for it in a
        // batch; the fixture is never read through this pointer.
        const FixturePolygon *polygonKey = nullptr;
        std::optional<PolygonDataBatch::Job> polygon;
    };
    struct BodySource
    {
        QHash<QString, QVariant> values;
        QList<GenericParameter *> definitions;
        QString name;
        QPointF anchorPointRel;
        QPointF anchorPointAbs;
        QSize imageSize;
        std::vector<FixtureSource> fixtures;
    };

    // The document must have an exporter.
    explicit TemplateSource(const ElementListModel *document);

    static BodySource bodySource(const Element *body);
    static FixtureSource fixtureSource(const Fixture *fixture);

    const QHash<QString, QVariant> &values() const { return m_values; }
    const QList<GenericParameter *> &definitions() const { return m_definitions; }
    const std::vector<BodySource> &bodies() const { return m_bodies; }
    // About the bytes of the template data made from this copy as the render
    // worker is handed them, or more, known before the data is made: the
    // worker's memory bound follows it.
    qint64 dataBytes() const;

private:
    QHash<QString, QVariant> m_values;
    QList<GenericParameter *> m_definitions;
    std::vector<BodySource> m_bodies;
};
