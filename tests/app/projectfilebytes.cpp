/*
 * Serialises a project description into the binary layout of a chosen file version, in memory, and
 * can put the result on disk. The calls nest as the file does: header and project fields, then a
 * counted list of bodies, each ending in a counted list of fixtures with the shape last. Bodies
 * and fixtures carry version numbers of their own, derived from the file version. Sections store
 * no byte length, so the order of the writes is the format.
 */
#include "projectfilebytes.h"

#include <QBuffer>
#include <QDataStream>
#include <QFile>

namespace ProjectFileBytes {

namespace {

const quint32 fileTag = 0x564c5452; // VLTR
const quint32 bodyTag = 0x424f4459;
const quint32 fixtureTag = 0x46495854;
const quint32 circleTag = 0x43495243;
const quint32 polygonTag = 0x504f4c59;

void writeFixedFields(QDataStream &out, const Fixture &fixture, quint32 version)
{
    const QVariantHash &v = fixture.values;
    // The default mask 65535 does not fit a signed 16-bit field and is stored as -1, the same bits
    // 0xffff.
    out << qint16(v.value(QStringLiteral("filter_categoryBits"), 1).toInt())
        << qint16(v.value(QStringLiteral("filter_maskBits"), 65535).toInt())
        << qint16(v.value(QStringLiteral("filter_groupIndex"), 0).toInt());
    if (version < 2)
        return;
    // At the stream version set in bytes() and the default precision, QDataStream writes each
    // float as an eight-byte double.
    out << v.value(QStringLiteral("density"), 1.0f).toFloat()
        << v.value(QStringLiteral("restitution"), 0.0f).toFloat()
        << v.value(QStringLiteral("friction"), 0.0f).toFloat()
        << v.value(QStringLiteral("isSensor"), false).toBool();
    if (version == 3)
        out << qint32(v.value(QStringLiteral("cbValue"), 0).toInt());
}

void writeFixture(QDataStream &out, const Fixture &fixture, quint32 version)
{
    const bool circle = fixture.radius != 0;
    out << fixtureTag << version << QChar(circle ? 'C' : 'P');
    if (version < 4)
        writeFixedFields(out, fixture, version);
    else
        out << fixture.values;
    if (circle)
        out << circleTag << quint32(1) << fixture.center << fixture.radius;
    else
        out << polygonTag << quint32(1) << fixture.polygon;
}

void writeBody(QDataStream &out, const Body &body, quint32 bodyVersion, quint32 fixtureVersion)
{
    out << bodyTag << bodyVersion;
    if (bodyVersion < 4) {
        out << body.name << body.image << body.anchor;
        // Body version 2 holds a point in the place of the size, so body.size is not written.
        if (bodyVersion == 2)
            out << QPointF();
        else
            out << body.size;
    } else {
        // The named fields go in after the copy of body.values, so they replace entries there with
        // the same key.
        QVariantHash values = body.values;
        values.insert(QStringLiteral("name"), body.name);
        values.insert(QStringLiteral("anchorPointAbs"), body.anchor);
        values.insert(QStringLiteral("size"), body.size);
        if (bodyVersion == 4) {
            values.insert(QStringLiteral("imageFileName"), body.image);
        } else {
            values.insert(QStringLiteral("imageFileNames"), QStringList {body.image});
            values.insert(QStringLiteral("currentImageName"), body.image);
        }
        out << values;
    }
    out << quint32(body.fixtures.size());
    for (const Fixture &fixture : body.fixtures)
        writeFixture(out, fixture, fixtureVersion);
}

void writeBodies(QDataStream &out, const Project &project, quint32 fileVersion)
{
    // The newest body and fixture sections that each file version carried.
    const quint32 bodyVersion = fileVersion <= 2 ? 2 : fileVersion;
    // Files 1 and 2 get fixture section 1, file 3 gets 3, and later files get 4, so file 5 pairs
    // body section 5 with fixture section 4.
    const quint32 fixtureVersion = fileVersion <= 2 ? 1 : fileVersion == 3 ? 3 : 4;
    out << quint32(project.bodies.size());
    for (const Body &body : project.bodies)
        writeBody(out, body, bodyVersion, fixtureVersion);
}

} // namespace

QByteArray bytes(const Project &project, quint32 version)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QDataStream out(&buffer);
    // Pinned so that the encoding of the Qt types does not change with the Qt the tests are built
    // with.
    out.setVersion(QDataStream::Qt_5_4);
    out << fileTag << version;
    if (version <= 2) {
        writeBodies(out, project, version);
        if (version == 2)
            out << project.filterNames;
        return data;
    }
    out << project.exporter << QStringLiteral("Display name") << project.values;
    // Version 3 has the filter names ahead of the bodies, while version 2 has them at the very
    // end.
    if (version == 3)
        out << project.filterNames;
    writeBodies(out, project, version);
    return data;
}

Project manyBodies(int count, const QPolygonF &outline)
{
    Project project;
    project.exporter = QStringLiteral("box2d-json");
    project.values.insert(QStringLiteral("exportFileName"), QStringLiteral("out/many.json"));
    Fixture fixture;
    fixture.polygon = outline;
    for (int i = 0; i < count; ++i) {
        Body body;
        body.name = QStringLiteral("body%1").arg(i);
        body.image = QStringLiteral("sprite.png");
        body.anchor = QPointF(20, 15);
        body.size = QSize(40, 30);
        body.fixtures.append(fixture);
        project.bodies.append(body);
    }
    return project;
}

bool write(const QString &path, const Project &project, quint32 version)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes(project, version)) >= 0;
}

} // namespace ProjectFileBytes
