#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QPolygonF>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariantHash>

// Project files built byte by byte in every file version, so that the tests
// of the program do not depend on the program's own writer. Paths are stored
// as given: pass them relative to the project file's folder.
namespace ProjectFileBytes {

struct Fixture
{
    // A polygon when the radius is 0, else a circle (file version 4 and up).
    QPolygonF polygon;
    QPointF center;
    double radius = 0;
    // Versions 1 to 3 store the filter bits, density, restitution, friction,
    // sensor flag and cbValue from here in their fixed fields.
    QVariantHash values;
};

struct Body
{
    QString name;
    QString image;
    QPointF anchor;
    QSize size;
    QVariantHash values;
    QList<Fixture> fixtures;
};

struct Project
{
    QString exporter;
    QVariantHash values;
    QStringList filterNames;
    QList<Body> bodies;
};

QByteArray bytes(const Project &project, quint32 version);
// A Box2D (JSON) project of that many bodies, each of sprite.png (40 x 30)
// with one polygon (by default of five corners, one of them reflex),
// published to out/many.json: large enough that a publish meets a bound of
// the address space.
Project manyBodies(int count,
                   const QPolygonF &outline
                   = QPolygonF({{2, 2}, {38, 2}, {20, 14}, {38, 28}, {2, 28}}));
// Writes the file; false when it cannot be written.
bool write(const QString &path, const Project &project, quint32 version);

} // namespace ProjectFileBytes
