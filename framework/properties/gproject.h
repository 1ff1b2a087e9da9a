#pragma once

class GUndoStack;

// The home of a property tree's undo history: every undoable change of a
// property owned by this project goes onto its undo stack, which lives as
// long as the project and goes before anything else of it.
class GProject
{
public:
    GProject();
    ~GProject();

    GProject(const GProject &) = delete;
    GProject &operator=(const GProject &) = delete;

    GUndoStack *undoStack() const { return m_undoStack; }

private:
    GUndoStack *m_undoStack;
};
