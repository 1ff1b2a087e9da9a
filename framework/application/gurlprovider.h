#pragma once

#include <QSharedPointer>
#include <QString>

// The framework's provider of the web addresses the application opens. An
// application replaces it by registering a subclass's constructor in the
// dependency registry under registryKey(); it is deleted through the virtual
// destructor when the last shared pointer goes.
class GUrlProvider
{
public:
    explicit GUrlProvider(const QString &name);
    virtual ~GUrlProvider();

    // The key under which the application registers its subclass.
    static QString registryKey();
    // The registered provider built or shared for the application name, or a
    // plain GUrlProvider when nothing suitable is registered.
    static QSharedPointer<GUrlProvider> create(const QString &applicationName);

    QString applicationName() const { return m_name; }

private:
    QString m_name;
};
