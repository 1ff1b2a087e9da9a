#pragma once

#include "bodyname.h"
#include "bodyvalues.h"
#include "exporterframe.h"
#include "genericdataprovider.h"
#include "gimagecache.h"
#include "gimageloader.h"
#include "observable.h"
#include "projectpath.h"
#include "withinrange.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QPointF>
#include <QSize>
#include <QStandardItem>
#include <QStringList>

class ElementListModel;
class Exporter;
class Fixture;
class ProjectVisitor;

// One body: the row item of the document, an observable for the editor and
// the image details, and the holder of the body's values and fixtures.
// Geometry is in pixels of the current image with y growing upwards from the
// bottom edge; the exporter-frame forms flip y when the exporter's axis
// points down. Images are read only from regular files of at most
// maximumImageSide pixels on a side; anything else counts as a failed load.
// The size comes from the file's header; the pixels are decoded off the GUI
// thread, through GImageCache, which shares them with every body that shows
// the same file and decides how long they stay: the body keeps none itself.
// Every decode's outcome reaches the bodies on the file through their
// document as a queued call (takeDecode): a body whose pixels do not decode
// turns red, one whose file reads again turns back, and a size other than
// "size" holds is taken, as loading an image does.
// The body's own values (name, sprites, anchor, size) are typed members,
// each set only as the type its rule makes (BodyValues); the value store
// holds the exporter's body parameters alone.
// The value store is the last base, so that it ends first and its guards are
// null before the observers hear of the body's end.
class Element : public QStandardItem, public Observable, public GenericDataProvider
{
    Q_DECLARE_TR_FUNCTIONS(Element)

public:
    static constexpr int elementType = QStandardItem::UserType + 1;
    // A row's role: why its current image did not load, as plain text;
    // empty while it has not failed. The view shows it as it sees fit.
    static constexpr int imageProblemRole = Qt::UserRole + 2;
    // Larger declared sizes are refused before decoding.
    static constexpr int maximumImageSide = GImageLoader::maximumImageSide;

    // An empty body for the reader and the cloner.
    explicit Element(ElementListModel *model);
    // A body from an image file, its anchor at the exporter's default. The
    // name and the path are kept as given, as the reader keeps them: a
    // caller that takes them from the user asks their rules first
    // (ElementListModel::addImageFiles).
    Element(ElementListModel *model, const QString &name, const QString &imagePath);
    ~Element() override;

    void valueChanged() override;
    void pushUndoCommand(QUndoCommand *command) override;
    QVariant defaultValue(const QString &key) const override;
    ValueScope scope() const override { return ValueScope::Body; }
    const GenericParameter *definition(const QString &key) const override;
    QVariant data(int role = Qt::UserRole + 1) const override;
    void setData(const QVariant &value, int role = Qt::UserRole + 1) override;
    int type() const override { return elementType; }

    // The values the body keeps itself, as a project file holds them.
    const BodyValues &ownValues() const { return m_own; }
    // Replaces them without an undo step: the reader, the cloner, an undo.
    void setOwnValuesDirect(const BodyValues &values) { m_own = values; }

    QString name() const;
    // One undo step, none for the name the body has.
    void setName(const BodyName &name);
    // Stores the name without an undo step: the reader, the cloner and a new
    // body from a file, each with a name that the rule made.
    void setNameDirect(const BodyName &name);

    QSize imageSize() const;
    void setSize(const QSize &size);
    void setSizeDirect(const QSize &size);

    QString currentImageName() const;
    // One undo step: a path the rule made (the Image box).
    void setCurrentImageName(const ProjectPath &path);
    // Without an undo step: a path the rule made (the missing-sprite
    // search), or a stranger's that the reader keeps.
    void setCurrentImageNameDirect(const ProjectPath &path);
    // Makes the first image current when none is stored, without an undo
    // step and without reading it: the reader probes it ahead.
    void chooseCurrentImageDirect();

    QStringList imageFileNames() const;
    int imageCount() const { return imageFileNames().size(); }
    // Entry n clamped to the list; empty for an empty list.
    QString imageFileName(int n) const;
    // The body's path of that text, as it holds it; none when it holds
    // none such.
    std::optional<ProjectPath> heldImageFile(const QString &path) const;
    // One undo step, none for a path the body holds.
    void addImageFileName(const ProjectPath &path);
    // Without an undo step: a path the rule made, or a stranger's that the
    // reader keeps as a missing sprite.
    void addImageFileNameDirect(const ProjectPath &path);
    void removeImageFileName(const QString &path);
    void removeImageFileNameDirect(const QString &path);

    // Reads only the file's header: a new body takes the size it declares,
    // as does a body whose file declares another size now. The pixels are
    // decoded elsewhere (the editor's workers), and what a decode finds
    // reaches the body through its document (takeDecode). A body whose image
    // failed reads it again when it is loaded again.
    void loadImage(const QString &path);
    // Takes what a probe of the file (GImageCache::probe) found, made ahead
    // of time elsewhere, as reading the header again would.
    void showImage(const QString &path, const GImageCache::Probe &probe);
    void loadCurrentImage();
    // False once the current image is known not to load: its header did
    // not read, or a decode of the file as it is now failed.
    bool isImageLoaded() const { return m_imageLoaded; }
    // Why the current image did not load, for the user; empty while it has
    // not failed.
    QString imageProblem() const { return m_imageLoaded ? QString() : m_imageProblem; }
    // The current image as the file is now, through GImageCache: decoded on
    // the calling thread unless the cache holds it. For workers and tools;
    // the editor takes its pictures from the workers of SpritePixmaps.
    QImage image() const;
    QPixmap pixmap() const;
    // Frame n, read as image() reads the current image.
    QImage frameImage(int n) const;
    QPixmap framePixmap(int n) const;
    // The file the current image was last read from.
    QString imagePath() const { return m_imagePath; }
    // The outcome of a decode of path, handed on by the document when it
    // arrives: whether its pixels decoded (problem empty), why not, and the
    // size found. Ignored when path is no longer the current image. True
    // when the body took another size.
    bool takeDecode(const QString &path, const QString &problem, const QSize &size);

    // The frame rules for the current image size and exporter.
    ExporterFrame exporterFrame() const;
    QPointF anchorPointAbs() const;
    // The relative forms are 0 along a side of zero or unknown size.
    QPointF anchorPointRel() const;
    QPointF toExporterCoordinates(const QPointF &point) const;
    QPointF exporterAnchorPointAbs() const;
    QPointF exporterAnchorPointRel() const;
    // Where an anchor set at the editor point lands: on the whole pixel of
    // the exporter's frame nearest to it, which the Pixel fields show and a
    // publish writes.
    QPointF landedAnchorPoint(const QPointF &point) const;
    // The four setters store the landed point directly and notify the
    // observers: every way the user sets an anchor goes through them. The
    // three of another frame bring the point they come to within the range.
    void setAnchorPointAbs(const RangedPoint &point);
    void setAnchorPointRel(const QPointF &point);
    void setExporterAnchorPointAbs(const QPointF &point);
    void setExporterAnchorPointRel(const QPointF &point);
    // Stores the point as it is and notifies the observers: an anchor read
    // from a project, or one that an undo puts back, stays what it was.
    void restoreAnchorPointAbs(const RangedPoint &point);
    // The four moves are one undo step "move anchorpoint" each; the pixel
    // moves of one typed edit (nonzero) merge into one step and are stored
    // as given, landed by the caller. False, and no step, for a target
    // whose pixel anchor lies outside CoordinateRange.
    bool moveAnchorPointAbs(const QPointF &from, const QPointF &to, int typedEdit = 0);
    bool moveAnchorPointRel(const QPointF &from, const QPointF &to);
    bool moveExporterAnchorPointAbs(const QPointF &point);
    bool moveExporterAnchorPointRel(const QPointF &point);

    QList<Fixture *> fixtures() const { return m_fixtures; }
    void setFixtureList(const QList<Fixture *> &fixtures) { m_fixtures = fixtures; }
    // Appends without undo unless the body holds the fixture already.
    void insertFixture(Fixture *fixture);
    void addFixture(Fixture *fixture);
    // Takes the fixture out as one undo step; the fixture is not deleted.
    void deleteFixture(Fixture *fixture);

    ElementListModel *model() const { return m_model; }
    Exporter *exporter() const;

    void accept(ProjectVisitor *visitor);

private:
    Q_DISABLE_COPY(Element)
    // The tests' seam for a value no way in could make.
    friend class HeldValues;

    // The user's change of the key, as one undo step; silent while undo is
    // off, as a parameter's change is.
    void changeOwnValues(const QString &key, const BodyValues &values);
    // changeOwnValues for the user's changes, writeDirect for the silent
    // forms: each writes the key's value of the values and nothing else.
    using ValuesWriter = void (Element::*)(const QString &, const BodyValues &);
    void writeDirect(const QString &key, const BodyValues &values);
    void writeCurrentImageName(const ProjectPath &path, ValuesWriter write);
    void writeAddedImageFileName(const ProjectPath &path, ValuesWriter write);
    void writeRemovedImageFileName(const QString &path, ValuesWriter write);

    bool isYAxisDown() const;
    // Reads the file's header whatever was loaded before.
    void readImage(const QString &path);

    BodyValues m_own;
    QList<Fixture *> m_fixtures;
    ElementListModel *m_model;
    bool m_imageLoaded = false;
    // The path that the image was last read from, so that undoing a change of
    // the current image can bring the image back in line with the name.
    QString m_imagePath;
    // The reason for the last failed read of m_imagePath.
    QString m_imageProblem;
};

Q_DECLARE_METATYPE(Element *)
