/*
 * Keeps one body of the document: its own values in m_own, its fixtures and the state of the image
 * it shows. The undoable setters change a copy of m_own and hand it to changeOwnValues(), which
 * pushes a command while undo is enabled; the direct ones set the field at once. An image file is
 * first only probed for its size and problem, and takeDecode() later corrects both from the
 * decode. The anchor is stored in absolute pixels of the editor frame, and its relative and
 * exporter forms are computed through ExporterFrame when asked for.
 */
#include "element.h"

#include "coordinaterange.h"
#include "documentkeys.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "fixture.h"
#include "gimagecache.h"
#include "projectvisitor.h"
#include "undofixturelistchange.h"
#include "undomoveanchorpoint.h"
#include "undoownvalueschange.h"

#include <algorithm>

Element::Element(ElementListModel *model) : m_model(model) { }

Element::Element(ElementListModel *model, const QString &name, const QString &imagePath)
    : m_model(model)
{
    // A new body's name comes from UniqueNameSet, which keeps the rule.
    setNameDirect(BodyName::fitted(name));
    // The path of a new body comes from Add sprites or a drop, which ask the
    // rule, or from a file the reader keeps.
    const ProjectPath path = ProjectPath::fitted(imagePath);
    // Set before the image is loaded, so that loadCurrentImage() finds a name and does not choose
    // one through the undoable setter.
    m_own.currentImageName = path;
    addImageFileNameDirect(path);
    // Must come before the anchor is set below: the relative default becomes pixels through
    // imageSize(), which this call fills in from the file's header.
    loadCurrentImage();
    // An exporter's default is no value of the user's, and may be any
    // float: one past the coordinate range starts the body at its end.
    if (const Exporter *exporter = this->exporter())
        setExporterAnchorPointRel(exporter->defaultAnchorPointRel());
}

Element::~Element()
{
    // Reaches just the fixtures in the list at this moment; one that deleteFixture() has taken out
    // is not deleted here.
    qDeleteAll(m_fixtures);
}

void Element::valueChanged()
{
    // An undo or redo of the current image name leaves the image behind;
    // bring it in line so that the image, "size" and observers agree.
    if (m_imagePath != currentImageName()) {
        readImage(currentImageName());
        notifyObservers();
    }
    emitDataChanged();
    m_model->notifyElementChanged(this);
}

void Element::pushUndoCommand(QUndoCommand *command)
{
    m_model->pushUndoCommand(command);
}

// Without an exporter the answer is an invalid QVariant.
QVariant Element::defaultValue(const QString &key) const
{
    const Exporter *exporter = this->exporter();
    return exporter ? exporter->bodyDefaultValue(key) : QVariant();
}

const GenericParameter *Element::definition(const QString &key) const
{
    const Exporter *exporter = this->exporter();
    return exporter ? exporter->bodyParameter(key) : nullptr;
}

QVariant Element::data(int role) const
{
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return name();
    case imageProblemRole:
        return imageProblem();
    default:
        return QVariant();
    }
}

void Element::setData(const QVariant &value, int role)
{
    if (role != Qt::EditRole)
        return;
    const BodyName::Made made = BodyName::made(value.toString());
    if (made.name)
        setName(*made.name);
    // Sent for a refused name too, so that a view showing the typed text reads the kept name
    // again.
    emitDataChanged();
}

QString Element::name() const
{
    return m_own.name ? m_own.name->text() : QString();
}

void Element::setName(const BodyName &name)
{
    // The same text again makes no undo step. A body whose name was never set goes on even for an
    // empty one, since none and empty differ.
    if (m_own.name && m_own.name->text() == name.text())
        return;
    BodyValues values = m_own;
    values.name = name;
    changeOwnValues(DocumentKeys::bodyName(), values);
}

void Element::setNameDirect(const BodyName &name)
{
    m_own.name = name;
}

QSize Element::imageSize() const
{
    return m_own.size.value_or(QSize());
}

void Element::setSize(const QSize &size)
{
    // A size never set equals no QSize, not even an invalid one, so the first call always goes
    // through.
    if (m_own.size == size)
        return;
    BodyValues values = m_own;
    values.size = size;
    changeOwnValues(DocumentKeys::imageSize(), values);
}

void Element::setSizeDirect(const QSize &size)
{
    m_own.size = size;
}

void Element::changeOwnValues(const QString &key, const BodyValues &values)
{
    if (!isUndoEnabled()) {
        writeDirect(key, values);
        return;
    }
    // Nothing is written here when undo is enabled: the command gets m_own as the state before,
    // the changed copy as the state after, and writeDirect() as the way to put a state in place.
    pushUndoCommand(new UndoOwnValuesChange<Element, BodyValues>(key, this, &Element::writeDirect,
                                                                 m_own, values));
}

// Takes from the values just the field the key names, and nothing for another key. The copy may be
// old in its other fields: when a decode has changed the size since a rename, writing the rename's
// earlier values brings back the name and leaves the new size alone.
void Element::writeDirect(const QString &key, const BodyValues &values)
{
    if (key == DocumentKeys::bodyName())
        m_own.name = values.name;
    else if (key == DocumentKeys::imageFileNames())
        m_own.imageFileNames = values.imageFileNames;
    else if (key == DocumentKeys::currentImageName())
        m_own.currentImageName = values.currentImageName;
    else if (key == DocumentKeys::anchorPointAbs())
        m_own.anchorPointAbs = values.anchorPointAbs;
    else if (key == DocumentKeys::imageSize())
        m_own.size = values.size;
}

QString Element::currentImageName() const
{
    return m_own.currentImageName ? m_own.currentImageName->text() : QString();
}

void Element::setCurrentImageName(const ProjectPath &path)
{
    writeCurrentImageName(path, &Element::changeOwnValues);
}

void Element::setCurrentImageNameDirect(const ProjectPath &path)
{
    writeCurrentImageName(path, &Element::writeDirect);
}

void Element::chooseCurrentImageDirect()
{
    // Only a null name counts as none chosen. Unlike loadCurrentImage(), this sets the field
    // alone: no image is read, no observer told and no undo step made.
    if (currentImageName().isNull() && m_own.imageFileNames && !m_own.imageFileNames->isEmpty())
        m_own.currentImageName = m_own.imageFileNames->first();
}

void Element::writeCurrentImageName(const ProjectPath &path, ValuesWriter write)
{
    // Loaded before the names are compared, so that choosing the same image again retries one that
    // failed. It also brings m_imagePath in line before the name changes, so valueChanged() finds
    // nothing to read again. A size found here is written directly, outside the undo step.
    loadImage(path.text());
    if (m_own.currentImageName && m_own.currentImageName->text() == path.text())
        return;
    BodyValues values = m_own;
    values.currentImageName = path;
    (this->*write)(DocumentKeys::currentImageName(), values);
    notifyObservers();
    emitDataChanged();
}

QStringList Element::imageFileNames() const
{
    return m_own.imageFileNames ? BodyValues::texts(*m_own.imageFileNames) : QStringList();
}

QString Element::imageFileName(int n) const
{
    const QStringList names = imageFileNames();
    if (names.isEmpty())
        return QString();
    // An index past either end gives the nearest file: of three files, 7 gives the last and -1 the
    // first.
    return names.at(qBound(0, n, names.size() - 1));
}

std::optional<ProjectPath> Element::heldImageFile(const QString &path) const
{
    for (const ProjectPath &held : m_own.imageFileNames.value_or(QList<ProjectPath>())) {
        if (held.text() == path)
            return held;
    }
    return std::nullopt;
}

void Element::addImageFileName(const ProjectPath &path)
{
    writeAddedImageFileName(path, &Element::changeOwnValues);
}

void Element::addImageFileNameDirect(const ProjectPath &path)
{
    writeAddedImageFileName(path, &Element::writeDirect);
}

void Element::writeAddedImageFileName(const ProjectPath &path, ValuesWriter write)
{
    QList<ProjectPath> paths = m_own.imageFileNames.value_or(QList<ProjectPath>());
    // A path already held changes nothing and tells nobody, which keeps the list single.
    if (paths.contains(path))
        return;
    paths.append(path);
    // The order goes by character codes, not by language: "B.png" stands before "a.png". The first
    // entry matters, since it becomes the current image when none is chosen.
    std::sort(paths.begin(), paths.end(), [](const ProjectPath &a, const ProjectPath &b) {
        return QString::compare(a.text(), b.text(), Qt::CaseSensitive) < 0;
    });
    BodyValues values = m_own;
    values.imageFileNames = paths;
    (this->*write)(DocumentKeys::imageFileNames(), values);
    notifyObservers();
    emitDataChanged();
}

void Element::removeImageFileName(const QString &path)
{
    writeRemovedImageFileName(path, &Element::changeOwnValues);
}

void Element::removeImageFileNameDirect(const QString &path)
{
    writeRemovedImageFileName(path, &Element::writeDirect);
}

void Element::writeRemovedImageFileName(const QString &path, ValuesWriter write)
{
    QList<ProjectPath> paths = m_own.imageFileNames.value_or(QList<ProjectPath>());
    const auto removed = std::remove_if(paths.begin(), paths.end(),
                                        [&path](const ProjectPath &kept) { return kept.text() == path; });
    // A path not in the list makes no undo step and no notification.
    if (removed == paths.end())
        return;
    paths.erase(removed, paths.end());
    BodyValues values = m_own;
    values.imageFileNames = paths;
    (this->*write)(DocumentKeys::imageFileNames(), values);
    // The list is written first, then the name, each by its own call of the writer, so with undo
    // enabled these are two commands. The first file left takes over: with a, b and c held and b
    // current, removing b makes a current.
    if (currentImageName() == path)
        writeCurrentImageName(paths.value(0, ProjectPath::fitted(QStringLiteral(""))), write);
    notifyObservers();
    emitDataChanged();
}

void Element::loadImage(const QString &path)
{
    // Only an image that loaded is skipped; one with a problem is probed again at each call, so a
    // repaired file is picked up.
    if (m_imageLoaded && m_imagePath == path)
        return;
    readImage(path);
}

void Element::readImage(const QString &path)
{
    showImage(path, GImageCache::instance().probe(path));
}

void Element::showImage(const QString &path, const GImageCache::Probe &probe)
{
    m_imagePath = path;
    const QSize declared = probe.size;
    m_imageProblem = probe.problem;
    // Loaded means here that the header gave a valid size and no problem; no pixels have been
    // decoded yet. When the probe fails, the size held before stays.
    m_imageLoaded = declared.isValid() && m_imageProblem.isEmpty();
    // The header's size is the decode's but for a file that changes in
    // between, which the decode then tells (takeDecode).
    if (m_imageLoaded && declared != imageSize())
        setSizeDirect(declared);
}

bool Element::takeDecode(const QString &path, const QString &problem, const QSize &size)
{
    // A decode can arrive after the body has moved on to another image; its result then must not
    // touch the present one's state or size.
    if (path != m_imagePath)
        return false;
    const bool decoded = problem.isEmpty();
    const bool stateChanged = decoded != m_imageLoaded || problem != m_imageProblem;
    m_imageLoaded = decoded;
    m_imageProblem = problem;
    // A decode that found no pixels is never a size: the body keeps the one
    // the project holds, which a save and a publish then write.
    const bool resized = decoded && !size.isEmpty() && size != imageSize();
    if (resized)
        setSizeDirect(size);
    // Observers hear only of a difference, but the answer is about the size alone. If the header
    // said 64 x 64 and the decode gives 64 x 32, the size is replaced and the answer is true; a
    // decode that only reports a problem notifies and answers false.
    if (stateChanged || resized) {
        notifyObservers();
        emitDataChanged();
    }
    return resized;
}

QImage Element::image() const
{
    // The body holds no pixels itself; each call asks the shared cache.
    return GImageCache::instance().load(m_imagePath);
}

void Element::loadCurrentImage()
{
    // Choosing the first file goes through the undoable setter, which loads the image too; the
    // call below then returns early if that succeeded.
    if (currentImageName().isNull() && imageCount() > 0)
        setCurrentImageName(m_own.imageFileNames->first());
    loadImage(currentImageName());
}

QImage Element::frameImage(int n) const
{
    return GImageCache::instance().load(imageFileName(n));
}

QPixmap Element::pixmap() const
{
    // The flag spares a pass over the pixels in search of transparency.
    return QPixmap::fromImage(image(), Qt::NoOpaqueDetection);
}

QPixmap Element::framePixmap(int n) const
{
    return QPixmap::fromImage(frameImage(n), Qt::NoOpaqueDetection);
}

QPointF Element::anchorPointAbs() const
{
    return m_own.anchorPointAbs ? m_own.anchorPointAbs->value() : QPointF();
}

ExporterFrame Element::exporterFrame() const
{
    // Built anew for each call, so a change of image size or exporter shows in the next conversion
    // with nothing to refresh.
    return ExporterFrame(imageSize(), isYAxisDown());
}

QPointF Element::anchorPointRel() const
{
    // Derived from the stored pixel position, so when the image's size changes this value moves
    // while the anchor stays on its pixel.
    return exporterFrame().toRelative(anchorPointAbs());
}

QPointF Element::toExporterCoordinates(const QPointF &point) const
{
    return exporterFrame().toExporter(point);
}

QPointF Element::exporterAnchorPointAbs() const
{
    return toExporterCoordinates(anchorPointAbs());
}

QPointF Element::exporterAnchorPointRel() const
{
    return exporterFrame().toRelative(exporterAnchorPointAbs());
}

// Image sides are whole, so a landed anchor stays on a whole pixel in either
// frame when the image or the exporter changes: neither needs to land it
// again.
QPointF Element::landedAnchorPoint(const QPointF &point) const
{
    return exporterFrame().onWholeExporterPixel(point);
}

void Element::setAnchorPointAbs(const RangedPoint &point)
{
    // A point within lands on a whole pixel within: fitting changes nothing.
    restoreAnchorPointAbs(RangedPoint::fitted(landedAnchorPoint(point.value())));
}

// Writes the point exactly as given, with no landing on a whole pixel and no undo step;
// setAnchorPointAbs() lands its point first and then ends here.
void Element::restoreAnchorPointAbs(const RangedPoint &point)
{
    m_own.anchorPointAbs = point;
    notifyObservers();
}

void Element::setAnchorPointRel(const QPointF &point)
{
    // Fitted silently, as in the other setters; the move functions below refuse a point outside
    // instead.
    setAnchorPointAbs(RangedPoint::fitted(exporterFrame().toAbsolute(point)));
    notifyObservers();
}

void Element::setExporterAnchorPointAbs(const QPointF &point)
{
    setAnchorPointAbs(RangedPoint::fitted(exporterFrame().fromExporter(point)));
}

void Element::setExporterAnchorPointRel(const QPointF &point)
{
    setAnchorPointAbs(RangedPoint::fitted(exporterFrame().fromExporterRelative(point)));
}

bool Element::moveAnchorPointAbs(const QPointF &from, const QPointF &to, int typedEdit)
{
    // The landed point is tested because that is the one setAnchorPointAbs() stores. A refused
    // move, to an x of 2000000 say, pushes no command and leaves the anchor as it was.
    if (!CoordinateRange::holds(landedAnchorPoint(to)))
        return false;
    pushUndoCommand(new UndoMoveAnchorPoint(this, from, to, true, typedEdit));
    return true;
}

bool Element::moveAnchorPointRel(const QPointF &from, const QPointF &to)
{
    // The range is in pixels, so the relative point is made absolute for the test; the command
    // still gets both points in relative form, which its last argument tells.
    if (!CoordinateRange::holds(landedAnchorPoint(exporterFrame().toAbsolute(to))))
        return false;
    pushUndoCommand(new UndoMoveAnchorPoint(this, from, to, false));
    return true;
}

bool Element::moveExporterAnchorPointAbs(const QPointF &point)
{
    // The target is brought into the editor frame first, so that both ends of the move are in the
    // same frame.
    return moveAnchorPointAbs(anchorPointAbs(), exporterFrame().fromExporter(point));
}

bool Element::moveExporterAnchorPointRel(const QPointF &point)
{
    return moveAnchorPointAbs(anchorPointAbs(), exporterFrame().fromExporterRelative(point));
}

void Element::insertFixture(Fixture *fixture)
{
    // Goes in without an undo step or a notification; a fixture already there is not added twice,
    // which would have the destructor delete it twice.
    if (!m_fixtures.contains(fixture))
        m_fixtures.append(fixture);
}

void Element::addFixture(Fixture *fixture)
{
    if (m_fixtures.contains(fixture))
        return;
    // Copied before the append, since the command needs the list as it was beside the list as it
    // is now.
    const QList<Fixture *> before = m_fixtures;
    m_fixtures.append(fixture);
    pushUndoCommand(new UndoFixtureListChange(tr("add fixture"), this, before, m_fixtures));
}

void Element::deleteFixture(Fixture *fixture)
{
    const QList<Fixture *> before = m_fixtures;
    // Takes out the pointer and does not delete the fixture: the list from before still refers to
    // it, and an undo needs it alive.
    m_fixtures.removeAll(fixture);
    pushUndoCommand(new UndoFixtureListChange(tr("delete fixture"), this, before, m_fixtures));
}

Exporter *Element::exporter() const
{
    // Null for a body without a model as well as for a model without an exporter, so callers test
    // the result.
    return m_model ? m_model->exporter() : nullptr;
}

void Element::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}

bool Element::isYAxisDown() const
{
    const Exporter *exporter = this->exporter();
    // With no exporter the y axis counts as not pointing down.
    return exporter && exporter->yAxisDirection() == YAxisDown;
}
