#pragma once

#include <QMessageBox>

// The framework's message box: parented to the active window (none when no
// window is active), with the project's own 48 x 48 icons and fixed buttons
// per kind: Ok, or Yes and No with No as the default for a question. Its text
// is plain text; a caller that sets rich text escapes what it did not write.
class GMessageBox : public QMessageBox
{
    Q_OBJECT

public:
    enum Kind { Critical = 0, Warning = 1, Information = 2, Question = 3 };

    explicit GMessageBox(Kind kind);

    // The informative text always gets a trailing line feed and takes the
    // text's format. Plain texts are shown within OutsideText::message.
    void setMessage(const QString &text, const QString &informativeText);
    void setButtons(QMessageBox::StandardButtons buttons,
                    QMessageBox::StandardButton defaultButton);
    // InvalidRole while no button was clicked.
    QMessageBox::ButtonRole clickedButtonRole() const;

    // Each builds a box, runs it modally and returns the button that closed
    // it; a question answers Yes or No.
    static int showMessage(Kind kind, const QString &text, const QString &informativeText);
    static int critical(const QString &text, const QString &informativeText);
    static int warning(const QString &text, const QString &informativeText);
    static int information(const QString &text, const QString &informativeText);
    static int question(const QString &text, const QString &informativeText);
};
