#pragma once

class QLineEdit;
class QWidget;

// The one rule of what a field shows when the value it edits changes: a
// field being typed in keeps its text, also when it is no value yet; any
// other field shows the value, and what it shows is its ShownText. A field
// is being typed in while the change it typed is applied, and while its edit
// is open with the focus in it. A step of the arrows is no typing: it
// replaces the text, so the field shows where the step landed.
class FieldTyping
{
public:
    // Marks the field whose typed change is applied while the scope lasts;
    // a change that was not typed marks none.
    class Applying
    {
    public:
        Applying(FieldTyping &typing, const QWidget *field);
        ~Applying();
        Applying(const Applying &) = delete;
        Applying &operator=(const Applying &) = delete;

    private:
        FieldTyping &m_typing;
        const QWidget *m_before;
    };

    // Whether the field keeps its text rather than show a value; editOpen
    // tells whether the field's edit is open.
    bool keepsText(const QWidget *field, bool editOpen) const;
    // Whether a typed change is being applied.
    bool isApplying() const { return m_applying != nullptr; }

    // Whether the edit's text came from the user's typing: typed text leaves
    // the edit modified, and typing undone by the edit's own keys leaves a
    // redo. A step of the arrows or a shown value replaces the text, which
    // clears both.
    static bool isTyped(const QLineEdit *edit);

private:
    const QWidget *m_applying = nullptr;
};
