#pragma once

#include <grantlee/taglibraryinterface.h>

#include <QObject>

// A filter library for the tests of filters on the render's threads: its
// one filter, meet, shows whether two calls filtered at once, and whether
// with one filter object (MeetFilter).
class MeetFilterLibrary : public QObject, public Grantlee::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.grantlee.TagLibraryInterface/1.0")
    Q_INTERFACES(Grantlee::TagLibraryInterface)

public:
    QHash<QString, Grantlee::Filter *> filters(const QString &name) override;
};
