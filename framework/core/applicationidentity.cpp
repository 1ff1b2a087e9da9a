/*
 * Keeps both names in one place and hands them to Qt; the organisation macro must expand to a
 * string literal.
 */
#include "applicationidentity.h"

#include <QCoreApplication>

QString ApplicationIdentity::organizationName()
{
    return QStringLiteral(VELTRANE_ORGANIZATION_NAME);
}

QString ApplicationIdentity::applicationName()
{
    return QStringLiteral("Veltrane");
}

void ApplicationIdentity::apply()
{
    QCoreApplication::setOrganizationName(organizationName());
    QCoreApplication::setApplicationName(applicationName());
}
