#include "onlinemessagebox.h"

#include "glogstream.h"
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
    QStringList lines;
    int budget = excerptCharacters;
    int from = 0;
    while (from < text.size() && lines.size() < excerptLines && budget > 0) {
        int end = text.indexOf(QLatin1Char('\n'), from);
        if (end < 0)
            end = text.size();
        const int length = qMin(end - from, budget);
        QString line = text.mid(from, length);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        lines << line;
        budget -= length;
        from = from + length == end ? end + 1 : from + length;
    }
    QString shown = lines.join(QLatin1Char('\n'));
    if (from >= text.size())
        return shown;
    // Cut inside a line, or after the last line shown.
    if (text.at(from - 1) == QLatin1Char('\n'))
        shown += QLatin1Char('\n');
    shown += QChar(0x2026);
    G_WARNING("OnlineMessageBox") << "Shown in part:" << text;
    return shown;
}
