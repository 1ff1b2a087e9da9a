#include "brvicons.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function and must not stand inside a namespace.
static bool registerBrvIcons()
{
    Q_INIT_RESOURCE(brv_icons);
    return true;
}

void initBrvIcons()
{
    static const bool registered = registerBrvIcons();
    Q_UNUSED(registered)
}
