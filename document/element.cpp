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

Element::Element(ElementListModel *model) : m_model(model) { }

Element::Element(ElementListModel *model, const QString &name, const QString &imagePath)
    : m_model(model)
{
    // A new body's name comes from UniqueNameSet, which keeps the rule.
    setNameDirect(BodyName::fitted(name));
    setValueDirect(DocumentKeys::currentImageName(), imagePath);
    // The path of a new body comes from Add sprites or a drop, which ask the
    // rule, or from a file the reader keeps.
    addImageFileNameDirect(ProjectPath::fitted(imagePath));
    loadCurrentImage();
    // An exporter's default is no value of the user's, and may be any
    // float: one past the coordinate range starts the body at its end.
    if (const Exporter *exporter = this->exporter())
        setExporterAnchorPointRel(exporter->defaultAnchorPointRel());
}

Element::~Element()
{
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
    setName(value.toString());
    emitDataChanged();
}

QString Element::name() const
{
    return value(DocumentKeys::bodyName()).toString();
}

bool Element::setName(const QString &name)
{
    const BodyName::Made made = BodyName::made(name);
    if (!made.name)
        return false;
    setValue(DocumentKeys::bodyName(), made.name->text());
    return true;
}

void Element::setNameDirect(const BodyName &name)
{
    setValueDirect(DocumentKeys::bodyName(), name.text());
}

QSize Element::imageSize() const
{
    return value(DocumentKeys::imageSize()).toSize();
}

void Element::setSize(const QSize &size)
{
    setValue(DocumentKeys::imageSize(), size);
}

void Element::setSizeDirect(const QSize &size)
{
    setValueDirect(DocumentKeys::imageSize(), size);
}

QString Element::currentImageName() const
{
    return value(DocumentKeys::currentImageName()).toString();
}

void Element::setCurrentImageName(const QString &path)
{
    writeCurrentImageName(path, &GenericDataProvider::setValue);
}

void Element::setCurrentImageNameDirect(const ProjectPath &path)
{
    writeCurrentImageName(path.text(), &Element::setValueDirect);
}

void Element::chooseCurrentImageDirect()
{
    const QStringList names = imageFileNames();
    if (currentImageName().isNull() && !names.isEmpty())
        setValueDirect(DocumentKeys::currentImageName(), names.first());
}

void Element::writeCurrentImageName(const QString &path, ValueWriter write)
{
    loadImage(path);
    if (currentImageName() == path)
        return;
    (this->*write)(DocumentKeys::currentImageName(), path);
    notifyObservers();
    emitDataChanged();
}

QStringList Element::imageFileNames() const
{
    return value(DocumentKeys::imageFileNames()).toStringList();
}

QString Element::imageFileName(int n) const
{
    const QStringList names = imageFileNames();
    if (names.isEmpty())
        return QString();
    return names.at(qBound(0, n, names.size() - 1));
}

bool Element::addImageFileName(const QString &path)
{
    const ProjectPath::Made made = ProjectPath::made(path);
    if (!made.path)
        return false;
    writeAddedImageFileName(made.path->text(), &GenericDataProvider::setValue);
    return true;
}

void Element::addImageFileNameDirect(const ProjectPath &path)
{
    writeAddedImageFileName(path.text(), &Element::setValueDirect);
}

void Element::writeAddedImageFileName(const QString &path, ValueWriter write)
{
    QStringList names = imageFileNames();
    if (names.contains(path))
        return;
    names.append(path);
    names.sort(Qt::CaseSensitive);
    (this->*write)(DocumentKeys::imageFileNames(), names);
    notifyObservers();
    emitDataChanged();
}

void Element::removeImageFileName(const QString &path)
{
    writeRemovedImageFileName(path, &GenericDataProvider::setValue);
}

void Element::removeImageFileNameDirect(const QString &path)
{
    writeRemovedImageFileName(path, &Element::setValueDirect);
}

void Element::writeRemovedImageFileName(const QString &path, ValueWriter write)
{
    QStringList names = imageFileNames();
    if (!names.removeAll(path))
        return;
    (this->*write)(DocumentKeys::imageFileNames(), names);
    if (currentImageName() == path)
        writeCurrentImageName(names.value(0, QStringLiteral("")), write);
    notifyObservers();
    emitDataChanged();
}

void Element::loadImage(const QString &path)
{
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
    m_imageLoaded = declared.isValid() && m_imageProblem.isEmpty();
    // The header's size is the decode's but for a file that changes in
    // between, which the decode then tells (takeDecode).
    if (m_imageLoaded && declared != imageSize())
        setSizeDirect(declared);
}

bool Element::takeDecode(const QString &path, const QString &problem, const QSize &size)
{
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
    if (stateChanged || resized) {
        notifyObservers();
        emitDataChanged();
    }
    return resized;
}

QImage Element::image() const
{
    return GImageCache::instance().load(m_imagePath);
}

void Element::loadCurrentImage()
{
    if (value(DocumentKeys::currentImageName()).toString().isNull() && imageCount() > 0)
        setCurrentImageName(imageFileName(0));
    loadImage(currentImageName());
}

QImage Element::frameImage(int n) const
{
    return GImageCache::instance().load(imageFileName(n));
}

QPixmap Element::pixmap() const
{
    return QPixmap::fromImage(image(), Qt::NoOpaqueDetection);
}

QPixmap Element::framePixmap(int n) const
{
    return QPixmap::fromImage(frameImage(n), Qt::NoOpaqueDetection);
}

QPointF Element::anchorPointAbs() const
{
    return value(DocumentKeys::anchorPointAbs()).toPointF();
}

ExporterFrame Element::exporterFrame() const
{
    return ExporterFrame(imageSize(), isYAxisDown());
}

QPointF Element::anchorPointRel() const
{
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

void Element::restoreAnchorPointAbs(const RangedPoint &point)
{
    setValueDirect(DocumentKeys::anchorPointAbs(), point.value());
    notifyObservers();
}

void Element::setAnchorPointRel(const QPointF &point)
{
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
    if (!CoordinateRange::holds(landedAnchorPoint(to)))
        return false;
    pushUndoCommand(new UndoMoveAnchorPoint(this, from, to, true, typedEdit));
    return true;
}

bool Element::moveAnchorPointRel(const QPointF &from, const QPointF &to)
{
    if (!CoordinateRange::holds(landedAnchorPoint(exporterFrame().toAbsolute(to))))
        return false;
    pushUndoCommand(new UndoMoveAnchorPoint(this, from, to, false));
    return true;
}

bool Element::moveExporterAnchorPointAbs(const QPointF &point)
{
    return moveAnchorPointAbs(anchorPointAbs(), exporterFrame().fromExporter(point));
}

bool Element::moveExporterAnchorPointRel(const QPointF &point)
{
    return moveAnchorPointAbs(anchorPointAbs(), exporterFrame().fromExporterRelative(point));
}

void Element::insertFixture(Fixture *fixture)
{
    if (!m_fixtures.contains(fixture))
        m_fixtures.append(fixture);
}

void Element::addFixture(Fixture *fixture)
{
    if (m_fixtures.contains(fixture))
        return;
    const QList<Fixture *> before = m_fixtures;
    m_fixtures.append(fixture);
    pushUndoCommand(new UndoFixtureListChange(tr("add fixture"), this, before, m_fixtures));
}

void Element::deleteFixture(Fixture *fixture)
{
    const QList<Fixture *> before = m_fixtures;
    m_fixtures.removeAll(fixture);
    pushUndoCommand(new UndoFixtureListChange(tr("delete fixture"), this, before, m_fixtures));
}

Exporter *Element::exporter() const
{
    return m_model ? m_model->exporter() : nullptr;
}

void Element::accept(ProjectVisitor *visitor)
{
    visitor->visit(this);
}

bool Element::isYAxisDown() const
{
    const Exporter *exporter = this->exporter();
    return exporter && exporter->yAxisDirection() == YAxisDown;
}
