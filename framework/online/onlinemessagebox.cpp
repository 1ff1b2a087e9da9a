/*
 * Shows messages of the online services through the presenter when one is set, otherwise in a
 * modal box. Both get the same shortened informative text, while the main text passes as it is.
 */
#include "onlinemessagebox.h"

#include "glogstream.h"
#include "gmessagebox.h"
#include "outsidetext.h"

namespace {

OnlineMessageBox::Presenter &presenter()
{
    // Built at the first call, so it exists whenever it is used; a default one is empty and tests
    // false.
    static OnlineMessageBox::Presenter current;
    return current;
}

} // namespace

void OnlineMessageBox::show(Kind kind, const QString &text, const QString &informativeText)
{
    const QString shown = excerpt(informativeText);
    if (presenter()) {
        presenter()(kind, text, shown);
        return;
    }
    GMessageBox::showMessage(kind == Critical ? GMessageBox::Critical : GMessageBox::Information,
                             text, shown);
}

void OnlineMessageBox::setPresenter(Presenter replacement)
{
    presenter() = std::move(replacement);
}

QString OnlineMessageBox::excerpt(const QString &text)
{
    bool cut = false;
    const QString shown = OutsideText::shown(text, {excerptCharacters, excerptLines, 0}, &cut);
    if (cut)
        G_WARNING("OnlineMessageBox") << "Shown in part:" << text;
    return shown;
}
