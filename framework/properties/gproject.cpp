#include "gproject.h"

#include "gundostack.h"

GProject::GProject() : m_undoStack(new GUndoStack) { }

GProject::~GProject()
{
    delete m_undoStack;
}
