/*
 * Passes the raw name through replaceTrademarkSigns() on each call, caching nothing.
 */
#include "gframeworkinfo.h"

#include "stringhelpers.h"

QString GFrameworkInfo::displayName() const
{
    return replaceTrademarkSigns(name());
}
