#pragma once

#include "gfiledialog.h"

#include <QList>
#include <QMetaObject>
#include <QString>

class GMainWindow;

// One kind of document the application opens and saves; never changed after
// registration.
struct DocumentType
{
    QString typeId;
    QString description;
    // With its leading ".".
    QString suffix;
    QString iconFile;
    bool canOpen = false;
    bool canSave = false;
    // A GMainWindow subclass with an invokable constructor without arguments.
    QMetaObject windowClass;
};

// The process-wide list of document types, in registration order: which
// window class shows a file, and what the open and save dialogs offer.
class DocumentTypeRegistry
{
public:
    // The process's registry; a registry of one's own stays apart from it.
    static DocumentTypeRegistry *instance();
    DocumentTypeRegistry() = default;
    ~DocumentTypeRegistry();
    DocumentTypeRegistry(const DocumentTypeRegistry &) = delete;
    DocumentTypeRegistry &operator=(const DocumentTypeRegistry &) = delete;

    void registerDocumentType(const QString &typeId, const QString &description,
                              const QString &suffix, const QString &iconFile, bool canOpen,
                              bool registerFileAssociation, bool canSave,
                              const QMetaObject &windowClass);
    // The first type whose suffix ends the path, ignoring case; null for none.
    DocumentType *findBySuffix(const QString &path) const;
    // The first registered type; null for none.
    DocumentType *defaultType() const;
    // A new hidden window, or null when the class cannot make one.
    static GMainWindow *createWindow(const DocumentType *type);
    static QString windowClassName(const DocumentType *type);
    GFileDialog::FileTypes openFileTypes() const;
    GFileDialog::FileTypes saveFileTypes(const GMainWindow *window) const;

private:
    QList<DocumentType *> m_types;
};
