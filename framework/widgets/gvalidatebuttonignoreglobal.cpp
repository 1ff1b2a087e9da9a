/*
 * Hands the key to the shared list first and emits revalidate afterwards, so the new validation
 * runs with the list already told.
 */
#include "gvalidatebuttonignoreglobal.h"

#include "gglobalignorelist.h"

#include <QCoreApplication>

GValidateButtonIgnoreGlobal::GValidateButtonIgnoreGlobal(const QString &key)
    : GValidateButton(QCoreApplication::translate("GValidateButtonIgnoreGlobal", "Ignore always")),
      key(key)
{
}

void GValidateButtonIgnoreGlobal::exec()
{
    GGlobalIgnoreList::instance()->ignore(key);
    Q_EMIT revalidate();
}
