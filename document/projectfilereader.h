#pragma once

#include "documentkeys.h"
#include "gdatastream.h"

#include <QCoreApplication>
#include <QDir>
#include <QHash>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <deque>
#include <functional>
#include <memory>

class Element;
class ElementListModel;
class Error;
class Fixture;
class FixtureCircle;
class FixturePolygon;
class GenericDataProvider;
class SpriteProbes;

// Reads a project file of any version into a new document, or one fixture out
// of the copy buffer. Stored relative paths become absolute against the
// folder of the file; empty ones stay empty. Every failure, data that ends
// early or holds an impossible count included, is an Error, and no partly
// read document or fixture survives it. A reader serves one operation.
// Each value is brought within its kind's rule by its type's fitted form,
// which gives the notice too: a body name past the rule of body names
// (BodyNameRule) is cut to it, so that a stranger's project still opens; a
// path (a sprite's, the publish target) is made of whole characters, and one
// still past the rule of the project's paths (ProjectPathRule) is a missing
// sprite or a dropped target; a parameter's text past ParameterValueRule's
// bound is cut there; a coordinate, radius or anchor outside
// CoordinateRange is brought within, told once for its body. The document's
// own values leave the value tables for their typed members.
class ProjectFileReader
{
    Q_DECLARE_TR_FUNCTIONS(ProjectFileReader)

public:
    // Told of each body of a document being opened, once the body is read
    // whole and in the document, in file order.
    using BodyReadHandler = std::function<void(const Element *body)>;

    ProjectFileReader();
    ProjectFileReader(const ProjectFileReader &) = delete;
    ProjectFileReader &operator=(const ProjectFileReader &) = delete;

    // A new document owned by the caller, with an empty undo stack and the
    // modified flag cleared. Raises Error or ErrorDoesNotExist; a path that
    // is not a regular file is refused without being opened.
    ElementListModel *open(const QString &fileName);
    // Lets work on the bodies start while the rest of the file is read. A
    // body handed over goes with its document, also when reading fails later.
    void setBodyReadHandler(BodyReadHandler handler);
    // Appends the fixture held by the buffer to the body; false, with the
    // body unchanged, when the buffer holds no readable fixture.
    bool readFixtureFromByteArray(Element *element, const QByteArray &buffer);
    // The fixture held by the buffer, owned by the caller and not yet in the
    // body's list; null when the buffer holds no readable fixture.
    Fixture *readDetachedFixture(Element *element, const QByteArray &buffer);
    // The file version after the tag; 0 when the tag is not the file tag.
    quint32 peekFileVersion();
    // What the last open changed of the file's values, a sentence each.
    QStringList notices() const { return m_notices; }

private:
    void readHeader();
    void readFileV1();
    void readFileV2();
    void readFileV3();
    void readFileV4();
    void readExporter();
    void readDocumentValues();
    void readFilterNames();
    // A body read whole, not yet in the document.
    struct ReadBody
    {
        std::unique_ptr<Element> body;
        // Its current image is to be shown once probed.
        bool showsSprite = false;
    };

    // The sprites are probed while the bodies after theirs are read.
    void readElements();
    // The number counts the bodies from 1, for the notices.
    ReadBody readElement(int number);
    // Shows the first waiting body's sprite once probed, then adds the body
    // to the document and hands it over.
    void appendFirst(std::deque<ReadBody> &waiting, SpriteProbes &probes);
    void readElementV2(Element *element, int number);
    void readElementV3(Element *element, int number);
    void readElementV4(Element *element, int number);
    void readElementV5(Element *element, int number);
    // The name, a sprite's path and the anchor brought within their rules,
    // with the notices.
    void readName(Element *element, const QString &name, int number);
    void readImagePath(Element *element, const QString &path, int number);
    void readAnchorPoint(Element *element, const QPointF &anchorPoint);
    // Keeps the body's one notice of coordinates brought within.
    void noteCoordinates(const QStringList &notices);
    static QString nameSubject(int number);
    static QString spriteSubject(int number);
    // The body's own values taken out of the table and brought within their
    // rules; the rest, fitted (ParameterValue::fitEach), replace the store's;
    // each with the notices of what was changed.
    void setFittedBodyValues(Element *element, QHash<QString, QVariant> values, int number);
    void setFittedValues(GenericDataProvider &store, const QHash<QString, QVariant> &values);
    // One parameter value of an older file, fitted, with its notice.
    void setFittedValue(GenericDataProvider &store, const QString &key, const QVariant &value);
    Fixture *readFixture(Element *element);
    Fixture *readFixtureV1(Element *element);
    Fixture *readFixtureV2(Element *element);
    Fixture *readFixtureV3(Element *element);
    Fixture *readFixtureV4(Element *element);
    // The kind of sections that can only hold polygons.
    FixturePolygon *readPolygonKind(Element *element);
    void readFilterFields(Fixture *fixture);
    void readMaterialFields(Fixture *fixture);
    void readCircle(FixtureCircle *fixture);
    void readPolygon(FixturePolygon *fixture);
    void makePathsAbsolute(const QString &key, QHash<QString, QVariant> &values) const;
    QString absolutePath(const QString &path) const;

    // A section's version after its optional tag.
    quint32 readSectionVersion(quint32 tag);
    // A count of items of at least itemSize bytes each.
    quint32 readCount(qint64 itemSize);
    QHash<QString, QVariant> readValues();
    // Raises Error once the data ended early or proved damaged.
    void checkStream();
    Error openError(const QString &reason) const;

    QDir m_projectFolder;
    QString m_fileName;
    GDataStream m_stream;
    ElementListModel *m_document = nullptr;
    BodyReadHandler m_bodyRead;
    QStringList m_notices;
    // "Body n" while its values are read; empty for a paste, which tells of
    // nothing.
    QString m_bodySubject;
    // The notice of the body being read's coordinates brought within.
    QString m_coordinatesNotice;
};
