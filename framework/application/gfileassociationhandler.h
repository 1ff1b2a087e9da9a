#pragma once

#include <QByteArray>
#include <QString>

// The platform's registration of document types with the desktop and its
// native events. This platform registers nothing and lets every native event
// pass; the application's add-ons own one handler.
class GFileAssociationHandler
{
public:
    virtual ~GFileAssociationHandler();

    virtual void registerFileType(const QString &typeId, const QString &description,
                                  const QString &suffix, const QString &iconFile);
    // True swallows the event; the result pointer is the one Qt 5 hands to
    // native event filters.
    virtual bool nativeEvent(const QByteArray &eventType, void *message, long *result);
};
