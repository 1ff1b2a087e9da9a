#include "onlinemessagebox.h"

#include "gmessagebox.h"

namespace {

OnlineMessageBox::Presenter &presenter()
{
    static OnlineMessageBox::Presenter current;
    return current;
}

} // namespace

void OnlineMessageBox::show(Kind kind, const QString &text, const QString &informativeText)
{
    if (presenter()) {
        presenter()(kind, text, informativeText);
        return;
    }
    GMessageBox::showMessage(kind == Critical ? GMessageBox::Critical : GMessageBox::Information,
                             text, informativeText);
}

void OnlineMessageBox::setPresenter(Presenter replacement)
{
    presenter() = std::move(replacement);
}
