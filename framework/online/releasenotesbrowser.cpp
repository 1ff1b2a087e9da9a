/*
 * Puts both ways a text browser fetches resources, through its document and by itself, under the
 * same check of the address.
 */
#include "releasenotesbrowser.h"

#include "ownresourcesdocument.h"

ReleaseNotesBrowser::ReleaseNotesBrowser(QWidget *parent) : QTextBrowser(parent)
{
    setDocument(new OwnResourcesDocument(this));
}

QVariant ReleaseNotesBrowser::loadResource(int type, const QUrl &name)
{
    if (!OwnResourcesDocument::isOwnResource(name))
        return QVariant();
    return QTextBrowser::loadResource(type, name);
}
