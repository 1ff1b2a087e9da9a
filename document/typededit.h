#pragma once

// The edit a field holds open: the number its changes carry to the undo
// stack, so that they merge into one step until the edit ends. Numbers come
// from one count for every field, so no two open edits share one.
class TypedEdit
{
public:
    // The open edit's number; starts an edit when none is open. Never 0.
    int number();
    // The next change is an edit of its own.
    void finish() { m_number = 0; }
    bool isOpen() const { return m_number != 0; }

private:
    int m_number = 0;
};
