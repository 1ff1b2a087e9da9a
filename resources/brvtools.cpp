#include "brvtools.h"

#include <QtGlobal>

// Q_INIT_RESOURCE declares a function and must not stand inside a namespace.
static bool registerBrvTools()
{
    Q_INIT_RESOURCE(brv_tools);
    return true;
}

void initBrvTools()
{
    static const bool registered = registerBrvTools();
    Q_UNUSED(registered)
}
