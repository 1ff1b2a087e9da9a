#pragma once

#include "editorscene.h"
#include "element.h"
#include "guardedprovider.h"
#include "observer.h"

class CheckeredBackgroundRect;
class Fixture;
class QGraphicsPixmapItem;
class Shape;
class ShapeHandle;

// The scene of one body: its current image upright over a checkerboard, in
// image pixels with y growing upwards, and a scene rectangle kept around the
// image and every item. It follows the body's notifications, which cover the
// anchor point and the images but not the fixtures; the picture is renewed
// only when the file it shows changed, which a decode of the file as it is
// now also tells (a file rewritten to its old size leaves the body as it
// was). The picture comes from SpritePixmaps' workers: until it arrives the
// scene shows the checkerboard of the body's size with the shapes, so a
// large sprite never holds up the window. The
// body may end first (a closing window ends its document before its panes):
// then element() is null.
class ShapeEditorScene : public EditorScene, public Observer
{
    Q_OBJECT

public:
    explicit ShapeEditorScene(Element *body);
    ~ShapeEditorScene() override;

    Element *element() const { return m_body; }
    QGraphicsPixmapItem *imageItem() const { return m_imageItem; }
    CheckeredBackgroundRect *backgroundItem() const { return m_backgroundItem; }

    // Called by the shapes when one of their handles is selected or not.
    virtual void handleActivated(ShapeHandle *handle);
    virtual void handleDeactivated(ShapeHandle *handle);

    void observableChanged(Observable *observable) override;

Q_SIGNALS:
    void currentShapeChanged(Shape *p);
    void currentFixtureChanged(Fixture *f);
    void shapeHandleActivated(ShapeHandle *handle);
    void shapeHandleDeactivated(ShapeHandle *handle);

public Q_SLOTS:
    void updateImage();
    void updateSceneRect();

private:
    // The identity of the body's current file as it is now
    // (GImageCache::fileKey); m_shownFileKey is the one asked for.
    QString shownFileKey() const;
    // A picture asked for while the file changed is asked for again.
    void pictureArrived(const QString &fileKey);
    void fileDecoded(const QString &fileKey);
    // Replaces the items by the picture, or by the body's size while the
    // picture is on its way.
    void showPicture(const QPixmap &pixmap);

    GuardedProvider<Element> m_body;
    QString m_shownFileKey;
    QGraphicsPixmapItem *m_imageItem = nullptr;
    CheckeredBackgroundRect *m_backgroundItem = nullptr;
};
