#include "releasenotesbrowser.h"

ReleaseNotesBrowser::ReleaseNotesBrowser(QWidget *parent) : QTextBrowser(parent) { }

QVariant ReleaseNotesBrowser::loadResource(int type, const QUrl &name)
{
    if (name.scheme() != QLatin1String("qrc"))
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}
