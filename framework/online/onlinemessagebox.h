#pragma once

#include <QString>

#include <functional>

// The one way the online services show a message box, so that tests answer
// it instead of a modal box. Without a presenter a modal GMessageBox is shown.
class OnlineMessageBox
{
public:
    enum Kind { Information, Critical };
    using Presenter
        = std::function<void(Kind kind, const QString &text, const QString &informativeText)>;

    static void show(Kind kind, const QString &text, const QString &informativeText);
    // An empty presenter restores the modal box.
    static void setPresenter(Presenter presenter);
};
