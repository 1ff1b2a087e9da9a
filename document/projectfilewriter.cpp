/*
 * Writes a document or a single fixture as a run of tagged, versioned sections by walking it as a
 * visitor. The two entry points aim the one member stream at a device and start the walk with
 * accept. The visits for the document and a body write their own values and a child count, then
 * call the base visit, which brings the children back to this class. Paths are made relative to a
 * folder that has to be set before the document is visited.
 */
#include "projectfilewriter.h"

#include "documentkeys.h"
#include "element.h"
#include "elementlistmodel.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "projectfileformat.h"
#include "savefile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QStringList>
#include <algorithm>

using namespace ProjectFileFormat;

ProjectFileWriter::ProjectFileWriter() = default;

bool ProjectFileWriter::writeFile(const QString &fileName, ElementListModel *document)
{
    SaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly)) {
        m_stream.setDevice(&file);
        m_stream.setVersion(streamVersion);
        // The stream's error status outlives a change of device, and QDataStream writes nothing
        // while it is set, so an earlier failure would silence this save.
        m_stream.resetStatus();
        m_projectFolder = QFileInfo(fileName).absoluteDir();
        document->accept(this);
        // The file is a local and the stream a member, so the stream must let go of it before the
        // function returns.
        m_stream.setDevice(nullptr);
    }
    // The save file fails the commit after any failed write.
    if (!file.commit()) {
        m_errorString = file.errorString();
        return false;
    }
    document->setModified(false);
    return true;
}

void ProjectFileWriter::writeFixture(QByteArray *buffer, Fixture *fixture)
{
    QBuffer device(buffer);
    device.open(QIODevice::WriteOnly);
    m_stream.setDevice(&device);
    m_stream.setVersion(streamVersion);
    m_stream.resetStatus();
    fixture->accept(this);
    m_stream.setDevice(nullptr);
}

void ProjectFileWriter::visit(ElementListModel *document)
{
    m_stream << fileTag << fileVersion;
    m_stream << document->exporterName() << document->exporterDisplayName();
    QHash<QString, QVariant> values = document->values();
    // The publish target is fetched apart from the table and put in under its key, where it
    // replaces an entry of that name.
    values.insert(DocumentKeys::exportFileName(), document->exportFileName());
    makePathsRelative(DocumentKeys::exportFileName(), values);
    writeValues(values);
    // The count stands before the bodies, so it has to match the number of sections the base visit
    // writes next.
    m_stream << quint32(document->rowCount());
    ProjectVisitorTraverse::visit(document);
}

void ProjectFileWriter::visit(Element *element)
{
    m_stream << bodyTag << bodyVersion;
    QHash<QString, QVariant> values = element->values();
    // The body's own values are laid over a copy of its table: where both hold a key, the own
    // value is the one written.
    const QHash<QString, QVariant> own = element->ownValues().stored();
    for (auto it = own.constBegin(); it != own.constEnd(); ++it)
        values.insert(it.key(), it.value());
    makePathsRelative(DocumentKeys::imageFileNames(), values);
    makePathsRelative(DocumentKeys::currentImageName(), values);
    writeValues(values);
    m_stream << quint32(element->fixtures().size());
    ProjectVisitorTraverse::visit(element);
}

void ProjectFileWriter::visit(FixtureCircle *circle)
{
    writeFixtureHeader(circle, QLatin1Char(circleKind), QStringLiteral("CIRCLE"));
    m_stream << circleTag << circleVersion << circle->circle();
}

void ProjectFileWriter::visit(FixturePolygon *polygon)
{
    writeFixtureHeader(polygon, QLatin1Char(polygonKind), QStringLiteral("POLYGON"));
    m_stream << polygonTag << polygonVersion << QPolygonF(polygon->polygon());
}

void ProjectFileWriter::writeFixtureHeader(Fixture *fixture, QChar kind, const QString &kindName)
{
    m_stream << fixtureTag << fixtureVersion << kind;
    QHash<QString, QVariant> values = fixture->values();
    values.insert(DocumentKeys::fixtureKind(), kindName);
    writeValues(values);
}

// The stored type picks the branch: a string list is converted path by path, anything else as one
// string. A key the table lacks gives an invalid variant and so enters it with an empty string.
void ProjectFileWriter::makePathsRelative(const QString &key,
                                          QHash<QString, QVariant> &values) const
{
    const QVariant value = values.value(key);
    if (value.userType() == QMetaType::QStringList) {
        QStringList paths = value.toStringList();
        for (QString &path : paths)
            path = relativePath(path);
        values.insert(key, paths);
    } else {
        values.insert(key, relativePath(value.toString()));
    }
}

QString ProjectFileWriter::relativePath(const QString &path) const
{
    if (path.isEmpty())
        return path;
    // With the project in /work/game, /work/art/hero.png becomes ../art/hero.png.
    return m_projectFolder.relativeFilePath(path);
}

void ProjectFileWriter::writeValues(const QHash<QString, QVariant> &values)
{
    // QHash gives no stable key order, even between runs, so the sort is what makes the bytes
    // repeatable. A table with keys b and a is written as 2, a, its value, b, its value.
    QStringList keys = values.keys();
    std::sort(keys.begin(), keys.end());
    m_stream << quint32(keys.size());
    for (const QString &key : qAsConst(keys))
        m_stream << key << values.value(key);
}
