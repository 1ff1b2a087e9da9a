#pragma once

#include <QString>

#include <functional>

// The one way the online services show a message box, so that tests answer
// it instead of a modal box. Without a presenter a modal GMessageBox is shown.
// A service's words may run to megabytes, which a box lays out for minutes:
// the informative text is shown as its excerpt.
class OnlineMessageBox
{
public:
    enum Kind { Information, Critical };
    using Presenter
        = std::function<void(Kind kind, const QString &text, const QString &informativeText)>;

    // At most this many characters of a text from outside are shown, in at
    // most excerptLines lines.
    static constexpr int excerptCharacters = 400;
    static constexpr int excerptLines = 10;

    static void show(Kind kind, const QString &text, const QString &informativeText);
    // An empty presenter restores the modal box.
    static void setPresenter(Presenter presenter);

    // The text as a box shows it (OutsideText): its first lines within
    // excerptCharacters and excerptLines, with "…" where it was cut. A text
    // that is cut is written whole to the log. Reads no further into the
    // text than it shows.
    static QString excerpt(const QString &text);
};
