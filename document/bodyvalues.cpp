/*
 * Turns the held values into variants under the document's keys, leaving out those never set, so
 * that a missing key and an empty value stay apart.
 */
#include "bodyvalues.h"

#include "documentkeys.h"

QHash<QString, QVariant> BodyValues::stored() const
{
    QHash<QString, QVariant> values;
    if (name)
        values.insert(DocumentKeys::bodyName(), name->text());
    // A list that was set and then emptied is still written, as an empty list.
    if (imageFileNames)
        values.insert(DocumentKeys::imageFileNames(), texts(*imageFileNames));
    if (currentImageName)
        values.insert(DocumentKeys::currentImageName(), currentImageName->text());
    if (anchorPointAbs)
        values.insert(DocumentKeys::anchorPointAbs(), anchorPointAbs->value());
    if (size)
        values.insert(DocumentKeys::imageSize(), *size);
    return values;
}

QStringList BodyValues::texts(const QList<ProjectPath> &paths)
{
    QStringList texts;
    texts.reserve(paths.size());
    for (const ProjectPath &path : paths)
        texts.append(path.text());
    return texts;
}
