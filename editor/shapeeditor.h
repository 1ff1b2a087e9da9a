#pragma once

#include "element.h"
#include "fieldtyping.h"
#include "guardedprovider.h"
#include "handleposlistener.h"
#include "typededit.h"

#include <QWidget>

#include <memory>

class Exporter;
class FixtureEditorScene;
class QLineEdit;
class ShapeHandle;
class ZoomWidget;

// The central panel of a document window: the fixture tool bar with the
// coordinate fields of the active handle above the view of the shown body's
// editing scene. It owns one scene per shown body and listens to the active
// vertex or radius handle. Every number that reaches a field, typed, pasted
// or dropped, moves the handle through an undo command at once, to exactly
// that number; the numbers of one edit merge into one step, and a drop is an
// edit of its own. Text that is no number takes the edit back to where it
// began, and when the edit ends the field shows the value the project holds,
// with every digit, so that typing it back writes nothing.
// Until a body is shown the lower area lists the recent files. A body may
// only be shown once an exporter is set. Each tool button and key starts its
// command through the button's action, which first ends the open edit: the
// buttons take no focus, so a typed value would otherwise stay uncommitted.
class ShapeEditor : public QWidget, public HandlePosListener
{
    Q_OBJECT

public:
    explicit ShapeEditor(QWidget *parent);
    ~ShapeEditor() override;

    // Binds the window's zoom control to the view; called once.
    void setZoomWidget(ZoomWidget *zoomWidget);
    void updateButtons();
    void handlePositionChanged(const QPointF &pos) override;
    void showHandleCoordinates(bool active, bool radius);

    FixtureEditorScene *scene() const { return m_scene.get(); }
    Element *element() const { return m_body; }

Q_SIGNALS:
    void sceneChanged(FixtureEditorScene *scene);

public Q_SLOTS:
    void setElement(Element *e);
    void exporterChanged(Exporter *exporter);
    void shapeHandleActivated(ShapeHandle *handle);
    void shapeHandleDeactivated(ShapeHandle *handle) override;

private Q_SLOTS:
    void on_rotate_clicked(bool checked);
    void on_flipVertically_clicked();
    void on_flipHorizontally_clicked();
    void on_tracerButton_clicked();
    void copyShape();
    void pasteShape();
    // Deletes the selected vertices, or the current fixture when none is.
    void deleteSelection();
    void on_addPolygonButton_clicked();
    void on_addCircleButton_clicked();
    void on_addRectangleButton_clicked();
    void on_vertexXLineEdit_textEdited(const QString &text);
    void on_vertexYLineEdit_textEdited(const QString &text);
    void on_vertexXLineEdit_editingFinished();
    void on_vertexYLineEdit_editingFinished();

private:
    struct Ui;

    void setupUi();
    void retranslateUi();
    void setUpIcons();
    void createShortcuts();
    // Moves the active handle to the field's number; false, and no move,
    // for text that is not a number (or no positive radius).
    bool applyCoordinate(const QString &text, Qt::Orientation axis);
    // Commits the field's number as a change of the open edit.
    void typeCoordinate(const QString &text, Qt::Orientation axis);
    // The next change is an edit of its own; the fields show the handle.
    void finishCoordinateEdit();
    // What the active handle stands for, every digit: a vertex, or a radius
    // as (radius, 0).
    QPointF activeValue() const;

    std::unique_ptr<Ui> ui;
    GuardedProvider<Element> m_body;
    Exporter *m_exporter = nullptr;
    ShapeHandle *m_activeHandle = nullptr;
    TypedEdit m_coordinateEdit;
    // Where the active handle stood when the open edit began.
    QPointF m_handleBeforeEdit;
    // The field whose typing is being applied keeps its text, even when the
    // text is no coordinate and the handle goes back.
    FieldTyping m_typing;
    // Declared last, so that it ends first: its dying handles still report
    // to the form's fields and read the members above.
    std::unique_ptr<FixtureEditorScene> m_scene;
};
