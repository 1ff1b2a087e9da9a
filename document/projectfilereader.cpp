/*
 * Reads a project from a binary stream into a new ElementListModel, or a single fixture from a
 * copy buffer. The file version selects the top-level reader, and body, fixture, circle and
 * polygon sections then each carry a version of their own. Damage ends the reading with an Error,
 * while values that only needed fitting are kept and described in m_notices. The read functions
 * share the stream, the document, the project folder and the notice state of the current body, so
 * they must run in the order the file is laid out.
 */
#include "projectfilereader.h"

#include "documentkeys.h"
#include "element.h"
#include "elementlistmodel.h"
#include "error.h"
#include "exporterregistry.h"
#include "filetools.h"
#include "fittedvalues.h"
#include "fixturecircle.h"
#include "fixturepolygon.h"
#include "parametervalue.h"
#include "projectfileformat.h"
#include "spriteprobes.h"
#include "systembounds.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QPointF>
#include <QSize>
#include <QStringList>
#include <memory>

using namespace ProjectFileFormat;

namespace {

// The smallest sections: a body of its version and fixture count, a fixture
// of its version, kind and an empty polygon section.
constexpr qint64 minimumBodySize = 4 + 4;
// 14 bytes, since a QChar is streamed as two and an empty polygon has a version and a point count.
// This must not exceed the smallest real section, or readCount would turn away a good file.
constexpr qint64 minimumFixtureSize = 4 + 2 + 4 + 4;

// Takes the stream off its device however the reading ends.
class DeviceRelease
{
public:
    explicit DeviceRelease(GDataStream &stream) : m_stream(stream) { }
    // The stream is a member and outlives the local file or buffer, so it would otherwise keep a
    // pointer to a destroyed device.
    ~DeviceRelease() { m_stream.setDevice(nullptr); }
    DeviceRelease(const DeviceRelease &) = delete;
    DeviceRelease &operator=(const DeviceRelease &) = delete;

private:
    GDataStream &m_stream;
};

Error readError(const QString &message)
{
    return Error(message, QString(), -1);
}

} // namespace

ProjectFileReader::ProjectFileReader() : m_stream(nullptr) { }

// The caller owns the model returned. On failure an Error is thrown and the half-read model is
// destroyed.
ElementListModel *ProjectFileReader::open(const QString &fileName)
{
    m_fileName = fileName;
    m_notices.clear();
    const QString notRegular = FileTools::notRegularFileReason(fileName);
    if (!notRegular.isEmpty())
        throw openError(notRegular);
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw openError(file.errorString());

    // Needed before any reading, because absolutePath resolves the stored paths against this
    // folder.
    m_projectFolder = QFileInfo(fileName).absoluteDir();
    m_stream.setDevice(&file);
    // Declared after the file, so it is destroyed first and the stream lets go while the file
    // still exists.
    const DeviceRelease release(m_stream);
    m_stream.setVersion(streamVersion);
    // QDataStream keeps an error until it is reset, so one damaged file would otherwise make the
    // next one fail as well.
    m_stream.resetStatus();

    std::unique_ptr<ElementListModel> document(new ElementListModel);
    // Borrowed for the read functions; the unique_ptr stays the owner until the reading has
    // succeeded.
    m_document = document.get();
    readHeader();
    // Done last, so that nothing the reading did to the model looks like an edit of the user's.
    document->clearUndoStack();
    document->setModified(false);
    return document.release();
}

// Set it before open. The handler is called from appendFirst for each body, in file order, once
// the body is in the model.
void ProjectFileReader::setBodyReadHandler(BodyReadHandler handler)
{
    m_bodyRead = std::move(handler);
}

// The element gets the fixture only after it was read whole, so a false means that nothing was
// inserted.
bool ProjectFileReader::readFixtureFromByteArray(Element *element, const QByteArray &buffer)
{
    Fixture *fixture = readDetachedFixture(element, buffer);
    if (!fixture)
        return false;
    element->insertFixture(fixture);
    return true;
}

// Makes the fixture for the element without inserting it. The caller owns the result, and a
// damaged buffer gives null instead of an exception.
Fixture *ProjectFileReader::readDetachedFixture(Element *element, const QByteArray &buffer)
{
    // A paste tells of nothing it brought within.
    m_bodySubject.clear();
    QBuffer device;
    device.setData(buffer);
    device.open(QIODevice::ReadOnly);
    m_stream.setDevice(&device);
    const DeviceRelease release(m_stream);
    m_stream.setVersion(streamVersion);
    m_stream.resetStatus();

    try {
        return readFixture(element);
    } catch (const Error &) {
        return nullptr;
    }
}

// 0 stands for no project file. A stream that ends early gives 0 too, since QDataStream zeroes
// what it cannot read, so an empty file is reported as an unknown format and not as damaged.
quint32 ProjectFileReader::peekFileVersion()
{
    quint32 tag = 0;
    m_stream >> tag;
    if (tag != fileTag)
        return 0;
    quint32 version = 0;
    m_stream >> version;
    return version;
}

void ProjectFileReader::readHeader()
{
    const quint32 version = peekFileVersion();
    if (version == 0)
        throw readError(tr("Unknown file format in %1").arg(m_fileName));
    checkStream();

    switch (version) {
    case 1:
        readFileV1();
        break;
    case 2:
        readFileV2();
        break;
    case 3:
        readFileV3();
        break;
    // Both share one top-level layout. Sections carry their own versions, so a difference inside
    // them needs no case here.
    case 4:
    case 5:
        readFileV4();
        break;
    default:
        throw readError(tr("Your Veltrane is to old to open\nthis file. Please update!"));
    }
}

// Holds bodies alone, so the model keeps the exporter it was made with.
void ProjectFileReader::readFileV1()
{
    readElements();
}

void ProjectFileReader::readFileV2()
{
    readElements();
    // In this version the names follow the bodies; in version 3 they come before them.
    readFilterNames();
}

void ProjectFileReader::readFileV3()
{
    // The exporter has to be set first, because the values read after it are fitted against its
    // definitions.
    readExporter();
    readDocumentValues();
    readFilterNames();
    readElements();
}

void ProjectFileReader::readFileV4()
{
    readExporter();
    readDocumentValues();
    readElements();
}

void ProjectFileReader::readExporter()
{
    QString name;
    // Read only to move the stream past it; the exporter is found by its name.
    QString displayName;
    m_stream >> name;
    m_stream >> displayName;
    checkStream();
    m_document->setExporter(ExporterRegistry::instance()->find(name));
}

void ProjectFileReader::readDocumentValues()
{
    QHash<QString, QVariant> values = readValues();
    makePathsAbsolute(DocumentKeys::exportFileName(), values);
    // Taken out of the map, because fitEach drops the document's own keys without a notice. The
    // target goes to its typed member below.
    const Fitted<ProjectPath> target
        = ProjectPath::fitted(values.take(DocumentKeys::exportFileName()).toString(),
                              tr("The project's publish target"));
    setFittedValues(*m_document, values);
    m_notices.append(target.notices);
    // A target no file can have is no choice of the user's: none is kept,
    // and publishing asks for one.
    if (target.value.refusal().isEmpty()) {
        m_document->setExportFileNameDirect(target.value);
        return;
    }
    m_document->setExportFileNameDirect(ProjectPath());
    m_notices.append(
        tr("The project's publish target was dropped: %1.").arg(target.value.refusal()));
}

void ProjectFileReader::readFilterNames()
{
    QStringList filterNames;
    m_stream >> filterNames;
    checkStream();
    // The list is one value under one key, and the text rule is applied to each name in it. In
    // version 3 this is the last write to the key, as the document values were set before.
    setFittedValue(*m_document, QStringLiteral("filter_bitfield"), filterNames);
}

void ProjectFileReader::readElements()
{
    // A damaged count is refused here, before the loop makes a single body.
    const quint32 count = readCount(minimumBodySize);
    // The bodies read whole, in file order, that wait for their sprites.
    std::deque<ReadBody> waiting;
    SpriteProbes probes;
    try {
        for (quint32 i = 0; i < count; ++i) {
            // Stops as if the memory had run out while room is left for the
            // model's own growth, which does not survive a failed allocation.
            SystemBounds::checkAddressSpace();
            waiting.push_back(readElement(int(i) + 1));
            // Requests are made in file order and only for bodies that show a sprite. appendFirst
            // takes the results by the same rule, which keeps each result with its body.
            if (waiting.back().showsSprite)
                probes.request(waiting.back().body->currentImageName());
            // Only the front of the queue may leave, so rows keep the file order. If the sprite of
            // body 2 is ready before that of body 1, both wait, and then both are appended in one
            // go.
            while (!waiting.empty() && (!waiting.front().showsSprite || probes.nextIsDone()))
                appendFirst(waiting, probes);
        }
    } catch (...) {
        // The bodies read whole before the failure are handed over all the
        // same, as they are when their sprites need no wait.
        while (!waiting.empty())
            appendFirst(waiting, probes);
        // The failure still reaches the caller of open, which gets no model.
        throw;
    }
    // nextIsDone is no longer asked, so takeNext has to deliver even a result that is still under
    // way.
    while (!waiting.empty())
        appendFirst(waiting, probes);
}

void ProjectFileReader::appendFirst(std::deque<ReadBody> &waiting, SpriteProbes &probes)
{
    // Out of the queue first: a failure here leaves the others in order.
    ReadBody read = std::move(waiting.front());
    waiting.pop_front();
    // Kept as a plain pointer, since release below empties the unique_ptr and the handler still
    // needs the body.
    Element *element = read.body.get();
    // The sprite is set before the row is added, so no body enters the model while it still waits
    // for its image.
    if (read.showsSprite)
        element->showImage(element->currentImageName(), probes.takeNext());
    m_document->appendRow(read.body.release());
    if (m_bodyRead)
        m_bodyRead(element);
}

// The number counts from 1 and serves the notices only. The body is owned here until it is
// complete, so a damaged fixture discards the whole body.
ProjectFileReader::ReadBody ProjectFileReader::readElement(int number)
{
    const quint32 version = readSectionVersion(bodyTag);
    std::unique_ptr<Element> element(new Element(m_document));
    // Both are reset before the version's reader runs, because it already uses the subject and may
    // note coordinates. Otherwise a notice could name the body before.
    m_bodySubject = tr("Body %1").arg(number);
    m_coordinatesNotice.clear();
    // Version 1 has no case and is refused like an unknown one.
    switch (version) {
    case 2:
        readElementV2(element.get(), number);
        break;
    case 3:
        readElementV3(element.get(), number);
        break;
    case 4:
        readElementV4(element.get(), number);
        break;
    case 5:
        readElementV5(element.get(), number);
        break;
    default:
        throw readError(tr("Can't read file: Body section version is %1").arg(version));
    }

    // The fixtures follow the body's fields in the same way in all versions.
    const quint32 count = readCount(minimumFixtureSize);
    for (quint32 i = 0; i < count; ++i)
        element->insertFixture(readFixture(element.get()));
    // Only now, since any of the fixtures may have been the first to note a coordinate.
    if (!m_coordinatesNotice.isEmpty())
        m_notices.append(m_coordinatesNotice);
    // Only the later versions keep a current image, and show it.
    return ReadBody {std::move(element), version >= 4};
}

void ProjectFileReader::noteCoordinates(const QStringList &notices)
{
    // One notice a body, whichever of its coordinates were brought within.
    if (m_coordinatesNotice.isEmpty() && !notices.isEmpty())
        m_coordinatesNotice = notices.first();
}

void ProjectFileReader::readElementV2(Element *element, int number)
{
    QString name;
    QString imagePath;
    QPointF anchorPoint;
    QPointF discarded;
    m_stream >> name;
    m_stream >> imagePath;
    // The second point is read only to bring the stream to the end of the fields.
    m_stream >> anchorPoint >> discarded;
    checkStream();

    readName(element, name, number);
    // The path is used as stored; only the later versions go through makePathsAbsolute.
    readImagePath(element, imagePath, number);
    readAnchorPoint(element, anchorPoint);
}

void ProjectFileReader::readElementV3(Element *element, int number)
{
    QString name;
    QString imagePath;
    QPointF anchorPoint;
    QSize size;
    m_stream >> name;
    m_stream >> imagePath;
    // A size stands here where version 2 has its second point.
    m_stream >> anchorPoint >> size;
    // Checked before anything is applied, so the element never gets fields of a broken read.
    checkStream();

    readName(element, name, number);
    readImagePath(element, imagePath, number);
    element->setSizeDirect(size);
    readAnchorPoint(element, anchorPoint);
}

void ProjectFileReader::readName(Element *element, const QString &name, int number)
{
    const Fitted<BodyName> fitted = BodyName::fitted(name, nameSubject(number));
    element->setNameDirect(fitted.value);
    m_notices.append(fitted.notices);
}

void ProjectFileReader::readImagePath(Element *element, const QString &path, int number)
{
    const Fitted<ProjectPath> fitted = ProjectPath::fitted(path, spriteSubject(number));
    element->addImageFileNameDirect(fitted.value);
    m_notices.append(fitted.notices);
}

void ProjectFileReader::readAnchorPoint(Element *element, const QPointF &anchorPoint)
{
    const Fitted<RangedPoint> fitted = RangedPoint::fitted(anchorPoint, m_bodySubject);
    noteCoordinates(fitted.notices);
    element->restoreAnchorPointAbs(fitted.value);
}

QString ProjectFileReader::nameSubject(int number)
{
    return tr("The name of body %1").arg(number);
}

QString ProjectFileReader::spriteSubject(int number)
{
    return tr("A sprite's path of body %1").arg(number);
}

void ProjectFileReader::readElementV4(Element *element, int number)
{
    const QString imageKey = QStringLiteral("imageFileName");
    QHash<QString, QVariant> values = readValues();
    makePathsAbsolute(imageKey, values);
    // Taken out of the map, so that it becomes the body's one image and is not stored as a
    // parameter.
    const QString imagePath = values.take(imageKey).toString();
    setFittedBodyValues(element, values, number);
    readImagePath(element, imagePath, number);
    element->chooseCurrentImageDirect();
}

void ProjectFileReader::readElementV5(Element *element, int number)
{
    QHash<QString, QVariant> values = readValues();
    makePathsAbsolute(DocumentKeys::imageFileNames(), values);
    makePathsAbsolute(DocumentKeys::currentImageName(), values);
    setFittedBodyValues(element, values, number);
    // Runs after the list and the stored current image were handed to the element.
    element->chooseCurrentImageDirect();
}

// Works on its own copy of the map: the body's own keys are taken out one by one into typed
// members, and what remains is fitted as parameters. A key that is absent leaves its member of
// BodyValues untouched.
void ProjectFileReader::setFittedBodyValues(Element *element, QHash<QString, QVariant> values,
                                            int number)
{
    BodyValues own;
    QStringList notices;
    if (values.contains(DocumentKeys::bodyName())) {
        const Fitted<BodyName> name = BodyName::fitted(
            values.take(DocumentKeys::bodyName()).toString(), nameSubject(number));
        own.name = name.value;
        notices += name.notices;
    }
    QStringList pathNotices;
    if (values.contains(DocumentKeys::imageFileNames())) {
        const Fitted<QList<ProjectPath>> paths = ProjectPath::fitted(
            values.take(DocumentKeys::imageFileNames()).toStringList(), spriteSubject(number));
        own.imageFileNames = paths.value;
        pathNotices += paths.notices;
    }
    if (values.contains(DocumentKeys::currentImageName())) {
        // Uses the same subject as the list, so the same path gives the same sentence twice and
        // removeDuplicates can drop one.
        const Fitted<ProjectPath> path = ProjectPath::fitted(
            values.take(DocumentKeys::currentImageName()).toString(), spriteSubject(number));
        own.currentImageName = path.value;
        pathNotices += path.notices;
    }
    // The current sprite is one of the list: one notice for a path.
    pathNotices.removeDuplicates();
    notices += pathNotices;
    if (values.contains(DocumentKeys::anchorPointAbs())) {
        const Fitted<RangedPoint> anchor = RangedPoint::fitted(
            values.take(DocumentKeys::anchorPointAbs()).toPointF(), m_bodySubject);
        own.anchorPointAbs = anchor.value;
        // Goes to the notice shared with the fixtures, which are read later, and not to the list
        // here.
        noteCoordinates(anchor.notices);
    }
    if (values.contains(DocumentKeys::imageSize()))
        own.size = values.take(DocumentKeys::imageSize()).toSize();
    element->setOwnValuesDirect(own);
    setFittedValues(*element, values);
    m_notices.append(notices);
}

// Serves the document, bodies and fixtures alike. Own keys still in the map are dropped without a
// notice, so callers take out beforehand what they need.
void ProjectFileReader::setFittedValues(GenericDataProvider &store,
                                        const QHash<QString, QVariant> &values)
{
    const FittedValues fitted = ParameterValue::fitEach(values, store);
    m_notices.append(fitted.notices());
    store.setValues(fitted);
}

// For values that stand at a fixed place in the stream instead of in a map, as in the older
// fixture versions.
void ProjectFileReader::setFittedValue(GenericDataProvider &store, const QString &key,
                                       const QVariant &value)
{
    const Fitted<ParameterValue> fitted = ParameterValue::fitted(store, key, value);
    store.setValueDirect(fitted.value);
    m_notices.append(fitted.notices);
}

// The caller owns the fixture. m_bodySubject must be set or cleared beforehand, since the shapes
// hand it on for their notices.
Fixture *ProjectFileReader::readFixture(Element *element)
{
    const quint32 version = readSectionVersion(fixtureTag);
    std::unique_ptr<Fixture> fixture;
    switch (version) {
    case 1:
        fixture.reset(readFixtureV1(element));
        break;
    case 2:
        fixture.reset(readFixtureV2(element));
        break;
    case 3:
        fixture.reset(readFixtureV3(element));
        break;
    case 4:
        fixture.reset(readFixtureV4(element));
        break;
    default:
        throw readError(tr("Can't read file: Fixture section version is %1").arg(version));
    }
    return fixture.release();
}

Fixture *ProjectFileReader::readFixtureV1(Element *element)
{
    // Held by a unique_ptr, because each read after this may throw.
    std::unique_ptr<FixturePolygon> fixture(readPolygonKind(element));
    readFilterFields(fixture.get());
    readPolygon(fixture.get());
    return fixture.release();
}

Fixture *ProjectFileReader::readFixtureV2(Element *element)
{
    std::unique_ptr<FixturePolygon> fixture(readPolygonKind(element));
    readFilterFields(fixture.get());
    // Version 2 adds these between the filter fields and the outline; version 1 goes straight to
    // the outline.
    readMaterialFields(fixture.get());
    readPolygon(fixture.get());
    return fixture.release();
}

Fixture *ProjectFileReader::readFixtureV3(Element *element)
{
    std::unique_ptr<FixturePolygon> fixture(readPolygonKind(element));
    readFilterFields(fixture.get());
    readMaterialFields(fixture.get());
    // Version 3 adds this one number, a full 32 bits wide, after the material fields.
    qint32 cbValue = 0;
    m_stream >> cbValue;
    checkStream();
    setFittedValue(*fixture, QStringLiteral("cbValue"), int(cbValue));
    readPolygon(fixture.get());
    return fixture.release();
}

Fixture *ProjectFileReader::readFixtureV4(Element *element)
{
    QChar kind;
    m_stream >> kind;
    // The values precede the shape in the stream but are kept aside until the kind has decided
    // which fixture to make. The check inside covers the kind as well.
    QHash<QString, QVariant> values = readValues();

    std::unique_ptr<Fixture> fixture;
    if (kind == QLatin1Char(polygonKind)) {
        auto polygon = std::make_unique<FixturePolygon>(element);
        readPolygon(polygon.get());
        fixture = std::move(polygon);
    } else if (kind == QLatin1Char(circleKind)) {
        auto circle = std::make_unique<FixtureCircle>(element);
        readCircle(circle.get());
        fixture = std::move(circle);
    } else {
        // The message shows the character's code, so an X appears as 88 and an unprintable kind
        // can still be told.
        throw readError(tr("Can't read file: Fixture kind %1 is unknown").arg(kind.unicode()));
    }
    // The kind is the section's letter; the name among the values says it
    // again, and is no parameter.
    values.remove(DocumentKeys::fixtureKind());
    setFittedValues(*fixture, values);
    return fixture.release();
}

// The older versions know polygons alone, so a circle's letter is refused here. The caller owns
// the fixture.
FixturePolygon *ProjectFileReader::readPolygonKind(Element *element)
{
    QChar kind;
    m_stream >> kind;
    // Comes before the comparison, so a stream that ends early is reported as damaged and not as
    // an unknown kind.
    checkStream();
    if (kind != QLatin1Char(polygonKind))
        throw readError(tr("Can't read file: Fixture kind %1 is unknown").arg(kind.unicode()));
    return new FixturePolygon(element);
}

void ProjectFileReader::readFilterFields(Fixture *fixture)
{
    qint16 categoryBits = 0;
    qint16 maskBits = 0;
    qint16 groupIndex = 0;
    m_stream >> categoryBits >> maskBits >> groupIndex;
    checkStream();
    // The bit masks are read as signed numbers and widened through quint16: 0xFFFF arrives as -1
    // and is stored as 65535. The group index is a signed number, so its -1 stays -1.
    setFittedValue(*fixture, QStringLiteral("filter_categoryBits"), int(quint16(categoryBits)));
    setFittedValue(*fixture, QStringLiteral("filter_maskBits"), int(quint16(maskBits)));
    setFittedValue(*fixture, QStringLiteral("filter_groupIndex"), int(groupIndex));
}

void ProjectFileReader::readMaterialFields(Fixture *fixture)
{
    float density = 0;
    float restitution = 0;
    float friction = 0;
    bool isSensor = false;
    m_stream >> density >> restitution >> friction >> isSensor;
    // One check covers all four fields, since an error stays in the stream's status.
    checkStream();
    setFittedValue(*fixture, QStringLiteral("density"), density);
    setFittedValue(*fixture, QStringLiteral("restitution"), restitution);
    setFittedValue(*fixture, QStringLiteral("friction"), friction);
    setFittedValue(*fixture, QStringLiteral("isSensor"), isSensor);
}

void ProjectFileReader::readCircle(FixtureCircle *fixture)
{
    const quint32 version = readSectionVersion(circleTag);
    // Shapes have a single version, so any other number ends the reading.
    if (version != circleVersion)
        throw readError(tr("Can't read file: Circle section version is %1").arg(version));
    GCircle circle;
    m_stream >> circle;
    checkStream();
    const Fitted<RangedCircle> fitted = RangedCircle::fitted(circle, m_bodySubject);
    noteCoordinates(fitted.notices);
    fixture->setCircle(fitted.value);
}

void ProjectFileReader::readPolygon(FixturePolygon *fixture)
{
    const quint32 version = readSectionVersion(polygonTag);
    if (version != polygonVersion)
        throw readError(tr("Can't read file: Polygon section version is %1").arg(version));
    // Streamed as a point count followed by the points, which is why an empty outline still takes
    // four bytes.
    QPolygonF outline;
    m_stream >> outline;
    checkStream();
    const Fitted<RangedPolygon> fitted = RangedPolygon::fitted(GPolygonF(outline), m_bodySubject);
    noteCoordinates(fitted.notices);
    fixture->setPolygon(fitted.value);
}

void ProjectFileReader::makePathsAbsolute(const QString &key,
                                          QHash<QString, QVariant> &values) const
{
    const QVariant value = values.value(key);
    // The stored type decides, so one function serves both a single path and a list of them.
    if (value.userType() == QMetaType::QStringList) {
        QStringList paths = value.toStringList();
        for (QString &path : paths)
            path = absolutePath(path);
        values.insert(key, paths);
    } else {
        // A missing key is inserted with an empty path, so callers find the key present
        // afterwards.
        values.insert(key, absolutePath(value.toString()));
    }
}

QString ProjectFileReader::absolutePath(const QString &path) const
{
    // An empty path names nothing; null and empty stay as they were stored.
    if (path.isEmpty())
        return path;
    // With the project in /work/game, ../img/a.png becomes /work/img/a.png. A path that is already
    // absolute is only cleaned.
    return QDir::cleanPath(m_projectFolder.absoluteFilePath(path));
}

quint32 ProjectFileReader::readSectionVersion(quint32 tag)
{
    quint32 version = 0;
    m_stream >> version;
    // The tag is optional: a section may begin with its tag and then the version, or with the
    // version at once. This works because the tags are huge numbers that no version comes near.
    if (version == tag)
        m_stream >> version;
    checkStream();
    return version;
}

quint32 ProjectFileReader::readCount(qint64 itemSize)
{
    quint32 count = 0;
    m_stream >> count;
    // Compares the count with the data left: 1000 fixtures need at least 14000 bytes. The check
    // that follows turns an impossible count into an error.
    m_stream.canHold(count, itemSize);
    checkStream();
    return count;
}

QHash<QString, QVariant> ProjectFileReader::readValues()
{
    QHash<QString, QVariant> values;
    m_stream >> values;
    // Throws on a broken map, so callers never work with one that was read in part.
    checkStream();
    return values;
}

// An error stays in the status through later reads, so one call can cover several of them. It has
// to come before the values read are used.
void ProjectFileReader::checkStream()
{
    if (m_stream.status() != QDataStream::Ok)
        throw readError(
            tr("Can't read file %1: The data is incomplete or damaged").arg(m_fileName));
}

Error ProjectFileReader::openError(const QString &reason) const
{
    return readError(tr("Failed to open file %1: %2").arg(m_fileName, reason));
}
