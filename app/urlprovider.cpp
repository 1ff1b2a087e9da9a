#include "urlprovider.h"

UrlProvider::UrlProvider(const QString &name) : GUrlProvider(name) { }

UrlProvider::~UrlProvider() = default;
