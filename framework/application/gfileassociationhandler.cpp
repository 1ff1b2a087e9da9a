/*
 * Supplies do-nothing defaults that a subclass can override; the native event hook answers false
 * and leaves the result untouched.
 */
#include "gfileassociationhandler.h"

GFileAssociationHandler::~GFileAssociationHandler() = default;

void GFileAssociationHandler::registerFileType(const QString &, const QString &, const QString &,
                                               const QString &)
{
}

bool GFileAssociationHandler::nativeEvent(const QByteArray &, void *, long *)
{
    return false;
}
