/*
 * Registers the help-item types so that queued connections can carry the arguments of
 * updateHelpItems.
 */
#include "ghelpitemprovider.h"

GHelpItemProvider::GHelpItemProvider(QObject *parent) : QObject(parent)
{
    qRegisterMetaType<GHelpItem>();
    qRegisterMetaType<QList<GHelpItem>>();
}
