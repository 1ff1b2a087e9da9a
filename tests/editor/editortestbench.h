#pragma once

#include "childof.h"
#include "element.h"
#include "elementlistmodel.h"
#include "exporter.h"
#include "exporterfolder.h"
#include "exporterloader.h"
#include "fixturecircle.h"
#include "fixtureeditorscene.h"
#include "fixturepolygon.h"
#include "gcircle.h"
#include "gpolygonf.h"
#include "shownbody.h"
#include "spritepixmaps.h"

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <initializer_list>
#include <memory>

// A body of a transparent image in a document, its editing scene and a plain
// view flipped in y, driven by synthetic events on the viewport. Document
// changes reach the scene through a queued connection, as in the window.
namespace EditorTestBench {

inline GPolygonF polygonOf(std::initializer_list<QPointF> points)
{
    return GPolygonF(QVector<QPointF>(points));
}

inline std::unique_ptr<Exporter> loadExporter(const QString &parent, const QString &name,
                                              bool anchorEnabled)
{
    const QString elements
        = QStringLiteral("<name>%1</name><displayName>%1</displayName>"
                         "<anchorPoint><enabled>%2</enabled><relX>0.5</relX><relY>0.5</relY>"
                         "</anchorPoint><fixture><parameter><name>density</name>"
                         "<type>float</type><default>1</default></parameter></fixture>")
              .arg(name, anchorEnabled ? QStringLiteral("true") : QStringLiteral("false"));
    return ExporterLoader().load(
        ExporterFolder::write(parent, name, ExporterFolder::description(elements)));
}

// A transparent image, black in the opaque rectangles.
inline QString writeImage(const QString &path, const QSize &size, const QList<QRect> &opaque = {})
{
    QImage image(size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    for (const QRect &rect : opaque)
        painter.fillRect(rect, Qt::black);
    painter.end();
    if (!image.save(path))
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

// True once the workers have brought every picture asked for and the
// askers have taken them.
inline bool picturesArrived()
{
    return QTest::qWaitFor([] { return SpritePixmaps::instance()->pendingCount() == 0; });
}

inline QStringList undoTextsOf(const QUndoStack *stack)
{
    QStringList texts;
    for (int i = 0; i < stack->count(); ++i)
        texts.append(stack->text(i));
    return texts;
}

class Bench
{
public:
    // The view shows the scene rectangle viewRect at the zoom, its top-left
    // corner at the viewport's; even coordinates keep pixels whole.
    explicit Bench(const QSize &imageSize = QSize(200, 150), bool anchorEnabled = true,
                   const QRectF &viewRect = QRectF(-100, -100, 400, 350), double zoom = 1)
    {
        exporter = loadExporter(dir.path(), QStringLiteral("editortest"), anchorEnabled);
        document.setExporter(exporter.get());
        body = new Element(&document, QStringLiteral("body"),
                           writeImage(dir.filePath(QStringLiteral("body.png")), imageSize));
        document.appendRow(body);
        scene = std::make_unique<FixtureEditorScene>(exporter.get(), body);
        // As in the window: the owner of the shown body has the scene show a
        // change after it is made.
        shown.setDocument(&document, body);
        QObject::connect(&shown, &ShownBody::valuesChanged, scene.get(),
                         [this](Element *) { scene->rebuildShapes(); });
        view.setScene(scene.get());
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setSceneRect(viewRect);
        setZoom(zoom);
        view.resize(int(viewRect.width() * zoom) + 20, int(viewRect.height() * zoom) + 20);
        view.show();
        QApplication::setActiveWindow(&view);
    }

    ~Bench()
    {
        view.setScene(nullptr);
        scene.reset();
    }

    bool isReady() { return exporter && QTest::qWaitForWindowActive(&view); }

    void setZoom(double zoom) { view.setTransform(QTransform::fromScale(zoom, -zoom)); }

    QUndoStack *undoStack() { return document.undoStack(); }

    QStringList undoTexts() { return undoTextsOf(undoStack()); }

    // Fixtures appended without an undo step, then shown.
    FixturePolygon *addPolygonFixture(const GPolygonF &polygon)
    {
        auto *fixture = new FixturePolygon(body);
        fixture->setPolygon(RangedPolygon::fitted(polygon));
        body->insertFixture(fixture);
        scene->rebuildShapes();
        return fixture;
    }

    // The polygon's shape becomes the current one.
    FixturePolygon *addCurrentPolygon(const GPolygonF &polygon)
    {
        FixturePolygon *fixture = addPolygonFixture(polygon);
        scene->setCurrentShape(scene->shapes().last());
        return fixture;
    }

    FixtureCircle *addCircleFixture(const QPointF &center, double radius)
    {
        auto *fixture = new FixtureCircle(body);
        fixture->setCircle(RangedCircle::fitted(GCircle(center, radius)));
        body->insertFixture(fixture);
        scene->rebuildShapes();
        return fixture;
    }

    QPoint toView(const QPointF &scenePoint) const { return view.mapFromScene(scenePoint); }

    void sendMouse(QEvent::Type type, const QPointF &scenePoint, Qt::MouseButton button,
                   Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
    {
        const QPoint local = toView(scenePoint);
        QMouseEvent event(type, local, view.viewport()->mapToGlobal(local), button, buttons,
                          modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }

    // Press at from, steps moves to to, release at to; a click when steps is 0.
    void drag(const QPointF &from, const QPointF &to,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier,
              Qt::MouseButton button = Qt::LeftButton, int steps = 3)
    {
        sendMouse(QEvent::MouseButtonPress, from, button, button, modifiers);
        for (int i = 1; i <= steps; ++i)
            sendMouse(QEvent::MouseMove, from + (to - from) * i / steps, Qt::NoButton, button,
                      modifiers);
        sendMouse(QEvent::MouseButtonRelease, to, button, Qt::NoButton, modifiers);
    }

    void click(const QPointF &at, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton)
    {
        drag(at, at, modifiers, button, 0);
    }

    // The events of the second click of a double click.
    void doubleClick(const QPointF &at)
    {
        sendMouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        sendMouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    }

    bool contextMenu(const QPointF &at)
    {
        const QPoint local = toView(at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local,
                                view.viewport()->mapToGlobal(local));
        QApplication::sendEvent(view.viewport(), &event);
        return event.isAccepted();
    }

    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(view.viewport(), key, modifiers);
    }

    QTemporaryDir dir;
    std::unique_ptr<Exporter> exporter;
    ElementListModel document;
    ShownBody shown;
    Element *body = nullptr;
    std::unique_ptr<FixtureEditorScene> scene;
    QGraphicsView view;
};

} // namespace EditorTestBench
