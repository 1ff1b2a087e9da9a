#pragma once

#include "propertylistt.h"
#include "propertystructdynamic.h"

#include <memory>

class GUndoStack;
class PropertyPresetCollection;

// The root of a property tree and the home of its undo history. Every
// property of the tree, the project included, has the project as owner and
// pushes its undoable changes onto the project's stack. Besides the children
// built from its descriptions it holds "preset_collections", a list with at
// most one collection per preset type. The stack goes before the children,
// so no command outlives a property it targets.
class GProject : public PropertyStructDynamic
{
public:
    explicit GProject(const QList<PropertyDescription *> &descriptions = {});
    ~GProject() override;

    void accept(PropertyVisitor *visitor) override;

    GUndoStack *undoStack() const { return m_undoStack.get(); }
    PropertyListT<PropertyPresetCollection> *presetCollections() const;
    // ErrorDoesNotExist when no collection has that type (case-sensitive).
    PropertyPresetCollection *presetCollection(const QString &typeName) const;

private:
    std::unique_ptr<GUndoStack> m_undoStack;
};
