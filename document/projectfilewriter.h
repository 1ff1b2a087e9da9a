#pragma once

#include "projectvisitortraverse.h"

#include <QChar>
#include <QDataStream>
#include <QDir>
#include <QHash>
#include <QString>
#include <QVariant>

class Fixture;
class QByteArray;

// Saves a document as a project file of the current version, or one fixture
// into the copy buffer. Paths are written relative to the folder of the
// target file; the document keeps its absolute ones. Value tables are written
// in ascending key order, so an unchanged document always gives the same
// bytes. A writer serves one operation.
class ProjectFileWriter : public ProjectVisitorTraverse
{
public:
    using ProjectVisitorTraverse::visit;

    ProjectFileWriter();

    // Replaces the file only once the whole document is written, then clears
    // the modified flag. On any failure the former file and the flag stay as
    // they were, the result is false and errorString() gives the system's
    // reason.
    bool writeFile(const QString &fileName, ElementListModel *document);
    QString errorString() const { return m_errorString; }
    // One fixture section from the start of the buffer, which is not
    // truncated: a longer former content keeps its tail.
    void writeFixture(QByteArray *buffer, Fixture *fixture);

    void visit(ElementListModel *document) override;
    void visit(Element *element) override;
    void visit(FixtureCircle *circle) override;
    void visit(FixturePolygon *polygon) override;

private:
    // The kind is written as the letter of the section and by name among
    // the values, as the project file has always held it.
    void writeFixtureHeader(Fixture *fixture, QChar kind, const QString &kindName);
    void makePathsRelative(const QString &key, QHash<QString, QVariant> &values) const;
    QString relativePath(const QString &path) const;
    void writeValues(const QHash<QString, QVariant> &values);

    QDataStream m_stream;
    QDir m_projectFolder;
    QString m_errorString;
};
