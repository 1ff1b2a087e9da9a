#pragma once

#include "gurlprovider.h"

// Veltrane's provider of web addresses, built by the dependency registry
// wherever the framework wants a GUrlProvider.
class UrlProvider : public GUrlProvider
{
public:
    explicit UrlProvider(const QString &name);
    ~UrlProvider() override;

    // The page with the loader code for the exporter; the "exporter" item is
    // sent even when the name is empty.
    virtual QUrl loaderDownloadUrl(const QString &exporterName) const;
};
