#include "onlinemessagebox.h"

#include <QCoreApplication>
#include <QMessageBox>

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
    QMessageBox box(kind == Critical ? QMessageBox::Critical : QMessageBox::Information,
                    QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box.setInformativeText(informativeText);
    box.exec();
}

void OnlineMessageBox::setPresenter(Presenter replacement)
{
    presenter() = std::move(replacement);
}
