/*
 * Keeps the document types in registration order and answers lookups by walking that list, so an
 * earlier type wins over a later one. Registration stores the type first and passes it on to the
 * desktop's file association handler only on request. Lookups return pointers that the registry
 * owns, and createWindow turns such a type into a window through its meta-object.
 */
#include "documenttyperegistry.h"

#include "gapplicationaddons.h"
#include "gfileassociationhandler.h"
#include "gmainwindow.h"

#include <QCoreApplication>

namespace {

void addType(GFileDialog::FileTypes &types, const DocumentType *type)
{
    types.extensions << type->suffix;
    // Two types sharing a suffix keep the first one's description.
    if (!types.descriptions.contains(type->suffix))
        types.descriptions.insert(type->suffix, type->description);
}

} // namespace

DocumentTypeRegistry *DocumentTypeRegistry::instance()
{
    // Allocated once and not deleted at exit, so type pointers taken from this registry stay valid
    // until the process ends.
    static auto *registry = new DocumentTypeRegistry;
    return registry;
}

DocumentTypeRegistry::~DocumentTypeRegistry()
{
    qDeleteAll(m_types);
}

void DocumentTypeRegistry::registerDocumentType(const QString &typeId, const QString &description,
                                                const QString &suffix, const QString &iconFile,
                                                bool canOpen, bool registerFileAssociation,
                                                bool canSave, const QMetaObject &windowClass)
{
    m_types << new DocumentType {typeId,  description, suffix,     iconFile,
                                 canOpen, canSave,     windowClass};
    if (!registerFileAssociation)
        return;
    // Without an application object, or with one that has no association handler, the cast or the
    // check fails and the type is registered all the same, just without an association.
    auto *addons = dynamic_cast<GApplicationAddons *>(QCoreApplication::instance());
    if (addons && addons->fileAssociationHandler())
        addons->fileAssociationHandler()->registerFileType(typeId, description, suffix, iconFile);
}

DocumentType *DocumentTypeRegistry::findBySuffix(const QString &path) const
{
    const QString upperPath = path.toUpper();
    // Order decides when suffixes overlap: with ".gz" registered before ".tar.gz", "a.tar.gz"
    // yields the ".gz" type.
    for (DocumentType *type : m_types) {
        if (upperPath.endsWith(type->suffix.toUpper()))
            return type;
    }
    return nullptr;
}

DocumentType *DocumentTypeRegistry::defaultType() const
{
    return m_types.value(0, nullptr);
}

GMainWindow *DocumentTypeRegistry::createWindow(const DocumentType *type)
{
    if (!type)
        return nullptr;
    // Null when the class has no matching invokable constructor; an object that is no GMainWindow
    // is deleted below instead of leaking.
    QObject *object = type->windowClass.newInstance();
    auto *window = qobject_cast<GMainWindow *>(object);
    if (!window)
        delete object;
    return window;
}

QString DocumentTypeRegistry::windowClassName(const DocumentType *type)
{
    return QString::fromUtf8(type->windowClass.className());
}

GFileDialog::FileTypes DocumentTypeRegistry::openFileTypes() const
{
    GFileDialog::FileTypes types;
    for (const DocumentType *type : m_types) {
        if (type->canOpen)
            addType(types, type);
    }
    return types;
}

GFileDialog::FileTypes DocumentTypeRegistry::saveFileTypes(const GMainWindow *window) const
{
    GFileDialog::FileTypes types;
    const QString className = QString::fromUtf8(window->metaObject()->className());
    for (const DocumentType *type : m_types) {
        if (type->canSave && windowClassName(type) == className)
            addType(types, type);
    }
    return types;
}
