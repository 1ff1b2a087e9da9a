#pragma once

#include <grantlee/taglibraryinterface.h>

#include <QObject>

// An exporter's native plug-in as a stranger might ship it: its one tag,
// probe, tries to reach what lies outside the render's fence (ProbeTag).
class FenceProbeLibrary : public QObject, public Grantlee::TagLibraryInterface
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "org.grantlee.TagLibraryInterface/1.0")
    Q_INTERFACES(Grantlee::TagLibraryInterface)

public:
    QHash<QString, Grantlee::AbstractNodeFactory *> nodeFactories(const QString &name) override;
};
