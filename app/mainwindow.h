#pragma once

#include "gmainwindow.h"
#include "sidebar.h"

#include <memory>

class Element;
class ElementList;
class ElementListModel;
class Exporter;
class Fixture;
class FixtureEditorScene;
class GAction;
class GToolBar;
class PublishJob;
class PublishProgress;
class QSplitter;
class ShapeEditor;
class ShownBody;
class ZoomWidget;

// The document window: one document, shown as the body list, the shape
// editor of the selected body and the side bar with the exporter choice and
// the parameter boxes; it routes the selections between them, reads, writes
// and publishes the document. The window owns its document, which ends
// before the panes that show it: members go before the child widgets, so the
// panes hold the document and its bodies through guards.
class MainWindow : public GMainWindow
{
    Q_OBJECT

public:
    Q_INVOKABLE explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The settings key under which the exporter chosen last is kept.
    static QString lastExporterKey();

    // Never null.
    ElementListModel *model() const { return m_model.get(); }

    // The document's exporter name, which the web links carry; empty
    // without exporter.
    QString exporterName() const override;
    // False, with the document unchanged, when the file cannot be read; the
    // reason is shown.
    bool openDocumentFile(const QString &path) override;
    bool writeDocumentFile(const QString &path) override;
    bool isModified() const override;

    // Which body the window shows; never null.
    ShownBody *shownBody() const { return m_shown.get(); }
    ElementList *elementList() const { return m_elementList; }
    ShapeEditor *shapeEditor() const { return m_shapeEditor; }
    SideBar *sideBar() const { return m_sideBar; }
    ZoomWidget *zoomWidget() const { return m_zoomWidget; }
    // From the start of a publish until its end is told; Publish and
    // Publish As are off meanwhile.
    bool isPublishing() const { return m_publishJob != nullptr; }

public Q_SLOTS:
    void sceneChanged(FixtureEditorScene *scene);
    void exporterChanged(Exporter *exporter);
    void elementChanged(Element *element);
    void updateParameters(Fixture *fixture);
    // Takes the model and deletes the one it replaces; null or the current
    // model changes nothing.
    void setModel(ElementListModel *model);
    void publishAs();
    void publish();

protected:
    void saveAdditionalSettings(GSettings &settings) override;
    void restoreAdditionalSettings(GSettings &settings) override;
    // Cancels the publish; the close or quit is asked again once it has ended.
    bool endWorkBeforeClosing() override;

private:
    void createPanes();
    void connectPanes();
    void createZoomWidget();
    void createActions();
    void createMenus();
    void createToolBar();
    void setPublishing(bool publishing);
    // Takes the finished publish and tells its outcome.
    void reportPublish();

    std::unique_ptr<ElementListModel> m_model;
    // Ends before the document and the panes that follow it.
    std::unique_ptr<ShownBody> m_shown;
    SideBarSelection m_selection;

    GAction *m_publishAction = nullptr;
    GAction *m_publishAsAction = nullptr;
    GAction *m_addSpritesAction = nullptr;
    GAction *m_removeSpriteAction = nullptr;
    GAction *m_cloneSpriteAction = nullptr;

    std::unique_ptr<GToolBar> m_toolBar;

    // The one publish of the window; it reads no document after its start.
    std::unique_ptr<PublishJob> m_publishJob;
    std::unique_ptr<PublishProgress> m_publishProgress;
    QString m_publishTarget;

    QSplitter *m_splitter = nullptr;
    ElementList *m_elementList = nullptr;
    SideBar *m_sideBar = nullptr;
    ShapeEditor *m_shapeEditor = nullptr;
    ZoomWidget *m_zoomWidget = nullptr;
};
