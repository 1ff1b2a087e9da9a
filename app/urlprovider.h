#pragma once

#include "gurlprovider.h"

// Veltrane's provider of web addresses, built by the dependency registry
// wherever the framework wants a GUrlProvider.
class UrlProvider : public GUrlProvider
{
public:
    explicit UrlProvider(const QString &name);
    ~UrlProvider() override;
};
