#pragma once

#include "editorscene.h"
#include "zoomwidget.h"

#include <QGraphicsView>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QPointF>
#include <QPointer>
#include <QSet>

class QRubberBand;

// The editor's zoomable view of an EditorScene, y up when flipped. Its
// transform is always a pure scale by the zoom factor, so every fit or
// outside change of the transform is read back at the next paint and
// announced through zoomChanged. Wheel events never reach the scene: the
// wheel scrolls, Alt+wheel asks the zoom control for a step (mouseZoom).
class EditorGraphicsView : public QGraphicsView
{
    Q_OBJECT

public:
    enum InteractionMode { PanMode, RubberBandMode, EditMode, ViewMode, SelectMode };
    Q_ENUM(InteractionMode)

    // The range that pinches keep to; zoom controls offer the same.
    static constexpr double minimumZoom = 0.1;
    static constexpr double maximumZoom = 10.0;

    explicit EditorGraphicsView(QWidget *parent = nullptr, bool autoFitAllowed = false);

    void setYAxisFlipped(bool flipped);
    bool isYAxisFlipped() const { return m_yAxisFlipped; }

    // Binds a zoom control both ways. The control has the signals
    // zoomScaleChanged(double, ZoomWidget::ZoomOrigin), fitInView() and
    // autoFitChanged(bool) and the slots setZoom(double), mouseZoom(int),
    // setAutoFitVisible(bool) and setAutoFit(bool). The control shows a
    // factor before it announces it and ignores a factor equal to its own,
    // so the two never answer each other in a loop.
    template<class ZoomControl> void bindZoomWidget(ZoomControl *control);
    void unbindZoomWidget();

    double zoom() const { return m_zoom; }
    InteractionMode interactionMode() const { return m_mode; }
    bool isAutoFit() const { return m_autoFitAllowed && m_autoFit; }
    bool isAutoFitAllowed() const { return m_autoFitAllowed; }
    EditorScene *editorScene() const { return m_scene; }

    // Moves both scroll bars, each kept inside its range.
    void scrollBy(int dx, int dy);

Q_SIGNALS:
    // An Alt+wheel step in eighths of a degree, five times that with Ctrl.
    void mouseZoom(int delta);
    void zoomChanged(double zoom);

public Q_SLOTS:
    // The factor is not limited here; callers keep it in range.
    void zoomTo(double value, ZoomWidget::ZoomOrigin origin);
    void triggerAutoFit();
    virtual void fitInView();
    void setAutoFit(bool autoFit);
    // Not owned; the scene hears of zoom changes while it is shown, and may
    // be deleted while shown.
    void setScene(EditorScene *scene);
    // Values outside the enumeration are stored and change nothing else.
    void setInteractionMode(EditorGraphicsView::InteractionMode mode);

protected:
    bool event(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool viewportEvent(QEvent *event) override;

private:
    QTransform zoomTransform() const;
    QPoint viewportCenter() const;
    void beginTemporaryPan();
    // The base handlers scroll by hand only for the left button.
    static QMouseEvent asLeftButtonEvent(const QMouseEvent *event, Qt::MouseButtons buttons);
    QGraphicsItem *selectableItemAt(const QPoint &position) const;
    void selectPress(QMouseEvent *event);
    void selectMove(QMouseEvent *event);
    void selectRelease();

    // Guarded: a scene deleted while shown must not get the hooks.
    QPointer<EditorScene> m_scene;
    double m_zoom = 1.0;
    QPoint m_mouseAnchor;
    QPointF m_sceneAnchor;
    bool m_yAxisFlipped = false;
    bool m_autoFitAllowed;
    bool m_autoFit = false;
    QList<QMetaObject::Connection> m_zoomWidgetConnections;
    QMetaObject::Connection m_sceneZoomConnection;
    InteractionMode m_mode = RubberBandMode;
    InteractionMode m_savedMode = RubberBandMode;
    bool m_toggleOnClick = false;
    QPoint m_pressPosition {-1, -1};
    QRubberBand *m_rubberBand = nullptr;
    QSet<QGraphicsItem *> m_selectionAtPress;
};

template<class ZoomControl> void EditorGraphicsView::bindZoomWidget(ZoomControl *control)
{
    m_zoomWidgetConnections
        << connect(control,
                   qOverload<double, ZoomWidget::ZoomOrigin>(&ZoomControl::zoomScaleChanged), this,
                   &EditorGraphicsView::zoomTo)
        << connect(control, &ZoomControl::fitInView, this, &EditorGraphicsView::fitInView)
        << connect(control, &ZoomControl::autoFitChanged, this, &EditorGraphicsView::setAutoFit)
        << connect(this, &EditorGraphicsView::zoomChanged, control, &ZoomControl::setZoom)
        << connect(this, &EditorGraphicsView::mouseZoom, control, &ZoomControl::mouseZoom);
    control->setZoom(m_zoom);
    control->setAutoFitVisible(m_autoFitAllowed);
    control->setAutoFit(m_autoFit);
}
