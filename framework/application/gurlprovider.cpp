#include "gurlprovider.h"

#include "dependencyregistry.h"

GUrlProvider::GUrlProvider(const QString &name) : m_name(name) { }

GUrlProvider::~GUrlProvider() = default;

QString GUrlProvider::registryKey()
{
    return QStringLiteral("GApplication::UrlProvider");
}

QSharedPointer<GUrlProvider> GUrlProvider::create(const QString &applicationName)
{
    QSharedPointer<GUrlProvider> provider
        = DependencyRegistry::instance()->resolve<GUrlProvider, QString>(registryKey(),
                                                                         applicationName);
    if (!provider)
        provider.reset(new GUrlProvider(applicationName));
    return provider;
}
