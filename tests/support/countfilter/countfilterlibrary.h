#pragma once

#include <grantlee/taglibraryinterface.h>

#include <QObject>

// An exporter's own filter library, as a stranger might write one: its one
// filter, countup, numbers the values it sees in the order it sees them
// ("b0#1 b1#2 ..."), counting from one in each template that loads it. Its
// text so shows the order in which a loop's turns were rendered.
class CountFilterLibrary : public QObject, public Grantlee::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.grantlee.TagLibraryInterface/1.0")
    Q_INTERFACES(Grantlee::TagLibraryInterface)

public:
    QHash<QString, Grantlee::Filter *> filters(const QString &name) override;
};
