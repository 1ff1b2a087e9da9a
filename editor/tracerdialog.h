#pragma once

#include "gpolygonf.h"
#include "element.h"
#include "guardedprovider.h"
#include "tracer.h"

#include <QDialog>
#include <QHash>
#include <QImage>
#include <QList>
#include <QPixmap>

#include <memory>
#include <optional>

class CheckeredBackgroundRect;
class EditorGraphicsView;
class EditorScene;
class PixmapItem;
class QComboBox;
class QDialogButtonBox;
class QDoubleSpinBox;
class QGraphicsEllipseItem;
class QGraphicsPolygonItem;
class QLabel;
class QLineEdit;
class QSlider;
class QSpinBox;
class ZoomWidget;

// Traces the opaque area of a body's image, one frame or all frames
// combined, and previews the outline over the image. Every change of a
// control traces again at once. OK is offered only for a polygon of at
// least three points that encloses an area; otherwise the dialog says why.
// A click on the image starts the outline at that pixel, unless nothing is
// opaque there; a right click goes back to the automatic start. The
// settings are stored when the dialog goes, also after Cancel. The pictures
// come from SpritePixmaps, as the editor's do: the dialog opens at once and
// traces when the picture (or, to combine them, every frame) has arrived,
// so neither a decode nor a conversion runs on the GUI thread. The controls
// set while the dialog is built trace nothing; it traces once, when whole.
class TracerDialog : public QDialog
{
    Q_OBJECT

public:
    static constexpr int minimumPolygonPoints = 3;

    TracerDialog(Element *body, QWidget *parent);
    ~TracerDialog() override;

    GPolygonF polygon() const { return m_result; }
    EditorGraphicsView *graphicsView() const { return m_graphicsView; }
    ZoomWidget *zoomWidget() const { return m_zoomWidget; }

    void retrace();

public Q_SLOTS:
    void accept() override;

private Q_SLOTS:
    void on_alphaThresholdSpinBox_valueChanged(int value);
    void on_toleranceSpinBox_valueChanged(double value);
    void on_traceModeComboBox_currentIndexChanged(int index);
    void on_animationPhaseSlider_sliderMoved(int position);
    void on_animationTraceMode_currentIndexChanged(int index);

private:
    void setupUi();
    void setUpScene();
    void fillComboBoxes();
    void restoreSettings();
    void storeSettings();
    void setUpAnimationControls();
    // A pixel, or none for the automatic start: the first opaque pixel.
    void traceFrom(const std::optional<QPoint> &pixel);
    // Shows the picture of the file, or its place while it is on its way.
    void showFrame(const QString &path);
    void pictureArrived(const QString &fileKey);
    // Asks for the frames the combination lacks; true once every frame has
    // arrived (or was found not to read).
    bool framesArrived();
    QImage combinedFrames(int animationMode, int alphaThreshold) const;
    void showResult();
    // Why the result cannot be taken; empty when it can.
    QString resultProblem() const;
    void replaceCheckerboard();

    GuardedProvider<Element> m_body;
    Tracer m_tracer;
    // True until the dialog is whole.
    bool m_building = true;
    // The file on display, and its picture once it has arrived.
    QString m_shownPath;
    QPixmap m_pixmap;
    // The frames gathered for the combination, by path; a null image for a
    // frame that does not read.
    QHash<QString, QImage> m_frames;
    QImage m_traceImage;
    bool m_combinePending = true;
    // The alpha threshold in force when m_traceImage was combined.
    int m_combinedThreshold = 0;
    GPolygonF m_result;

    EditorGraphicsView *m_graphicsView = nullptr;
    ZoomWidget *m_zoomWidget = nullptr;
    QDoubleSpinBox *m_toleranceSpinBox = nullptr;
    QSpinBox *m_alphaThresholdSpinBox = nullptr;
    QComboBox *m_traceModeComboBox = nullptr;
    QLabel *m_animationPhaseLabel = nullptr;
    QSlider *m_animationPhaseSlider = nullptr;
    QLabel *m_animationTraceModeLabel = nullptr;
    QComboBox *m_animationTraceMode = nullptr;
    QLineEdit *m_vertexLineEdit = nullptr;
    QLabel *m_resultProblemLabel = nullptr;
    QDialogButtonBox *m_buttonBox = nullptr;

    std::unique_ptr<EditorScene> m_scene;
    PixmapItem *m_pixmapItem = nullptr;
    QGraphicsPolygonItem *m_outlineItem = nullptr;
    CheckeredBackgroundRect *m_checkerboard = nullptr;
    QList<QGraphicsEllipseItem *> m_vertexMarkers;
};
