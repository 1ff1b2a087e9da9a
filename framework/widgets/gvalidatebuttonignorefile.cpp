/*
 * Extends the document's ignore list by reading the property, changing the copy and storing it
 * whole, then asks for a new validation.
 */
#include "gvalidatebuttonignorefile.h"

#include "gvalidationstate.h"

#include <QCoreApplication>
#include <QStringList>
#include <QVariant>

GValidateButtonIgnoreFile::GValidateButtonIgnoreFile(QObject *document, const QString &key)
    : GValidateButton(QCoreApplication::translate("GValidateButtonIgnoreFile", "Ignore in file")),
      document(document), key(key)
{
}

void GValidateButtonIgnoreFile::exec()
{
    if (!document)
        return;
    // A key already listed is appended again; the list is the document's.
    QStringList ignored = document->property(documentIgnoreListProperty).toStringList();
    ignored.append(key);
    // property() returned a copy, so the longer list must be stored back before revalidate is
    // emitted.
    document->setProperty(documentIgnoreListProperty, ignored);
    Q_EMIT revalidate();
}
