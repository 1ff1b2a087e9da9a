#pragma once

#include "genericdataprovider.h"
#include "projectpath.h"

#include <QSize>
#include <QStandardItemModel>
#include <QStringList>
#include <QUndoStack>

class Element;
class Exporter;
class ProjectVisitor;

// The document: one row per body, the exporter, the global parameter values,
// the modified flag and the one undo stack on which every change of the
// document, its bodies and their fixtures ends. The stack is destroyed before
// the rows, so its commands may still delete the bodies and fixtures they
// hold while the rows' bodies are alive. The publish target is a typed
// member, set only as a ProjectPath; the value store holds the exporter's
// global parameters alone.
class ElementListModel : public QStandardItemModel, public GenericDataProvider
{
    Q_OBJECT

public:
    ElementListModel();
    ~ElementListModel() override;

    QStringList mimeTypes() const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;
    Qt::DropActions supportedDropActions() const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    void pushUndoCommand(QUndoCommand *command) override;
    void valueChanged() override;
    // Null without an exporter or for a name it does not define.
    QVariant defaultValue(const QString &key) const override;
    ValueScope scope() const override { return ValueScope::Project; }
    const GenericParameter *definition(const QString &key) const override;
    virtual QStringList stringListValue(const QString &key) const;
    virtual void setStringListValue(const QString &key, const QStringList &list);

    // Null when the row holds no body.
    Element *element(int row) const;

    Exporter *exporter() const { return m_exporter; }
    void setExporter(Exporter *exporter) { m_exporter = exporter; }
    // Brings every parameter value of the project, its bodies and fixtures
    // within the exporter's rules, silently, as no undo step: after the
    // exporter changed. The sentences of what was changed.
    QStringList fitValuesToExporter();
    QString exporterName() const;
    QString exporterDisplayName() const;

    // Modified by a change outside the undo history, or while the history
    // stands anywhere but where the document was last read or written.
    bool isModified() const { return m_modified || !m_undoStack.isClean(); }
    // False also makes the history's current place the clean one.
    void setModified(bool modified);
    void clearUndoStack();
    QUndoStack *undoStack() { return &m_undoStack; }

    QString exportFileName() const { return m_exportFileName.text(); }
    // One undo step, none for the target the project has.
    void setExportFileName(const ProjectPath &fileName);
    // Without an undo step: the reader.
    void setExportFileNameDirect(const ProjectPath &fileName) { m_exportFileName = fileName; }

    // The name, or "base (n)" with n one above the highest number of the
    // bodies that share the base; never the name of a body in the document.
    QString uniqueElementName(const QString &name) const;
    // A new body from an image file, appended as one undo step "Add file".
    void addImageFile(const QString &path);
    // A body for each file in turn, each one undo step "Add file", named as
    // addImageFile names them one after the other. A path the rule of the
    // project's paths refuses (ProjectPathRule) makes no body: the paths
    // refused are told by spritesRefused, once for the call.
    void addImageFiles(const QStringList &paths);
    // A copy of the body at the index, appended as one undo step "clone body".
    bool cloneElement(const QModelIndex &index);
    void deleteElement(Element *element);
    void addElement(const QString &text, Element *element);
    // Takes the body's row out without deleting the body.
    void takeElement(Element *element);
    void notifyElementChanged(Element *element);
    // What a decode of the file found (GImageDecodes::decoded), handed to
    // every body on the file as it is now; a size taken counts as a change,
    // as when an image is loaded. Arrives queued, so never inside a read.
    void takeDecode(const QString &path, const QString &fileKey, const QString &problem,
                    const QSize &size);

    void accept(ProjectVisitor *visitor);

Q_SIGNALS:
    void redisplayElement(Element *element);
    // Sprites offered that make no body, a line each: the reason, then the
    // path as it came.
    void spritesRefused(const QStringList &lines);
    void globalValueChanged();

private:
    // The tests' seam for a value no way in could make.
    friend class HeldValues;

    void restoreExportFileName(const QString &key, const ProjectPath &fileName);

    // Never an exporter's default: only the user chooses where a publish
    // writes.
    ProjectPath m_exportFileName;
    bool m_modified = false;
    Exporter *m_exporter = nullptr;
    QUndoStack m_undoStack;
};
