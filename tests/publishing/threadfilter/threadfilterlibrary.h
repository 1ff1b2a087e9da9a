#pragma once

#include <grantlee/taglibraryinterface.h>

#include <QObject>

// A filter library for the tests of an exporter's own library: its one
// filter, thread, says "same" where it filters on the thread of its first
// call and "other" where not, so that a render that filters on several
// threads shows.
class ThreadFilterLibrary : public QObject, public Grantlee::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.grantlee.TagLibraryInterface/1.0")
    Q_INTERFACES(Grantlee::TagLibraryInterface)

public:
    QHash<QString, Grantlee::Filter *> filters(const QString &name) override;
};
