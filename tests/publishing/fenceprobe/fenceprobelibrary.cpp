/*
 * Offers one tag, probe, whatever library name is asked for.
 */
#include "fenceprobelibrary.h"

#include "probetag.h"

QHash<QString, Grantlee::AbstractNodeFactory *> FenceProbeLibrary::nodeFactories(const QString &)
{
    return {{QStringLiteral("probe"), new ProbeTag}};
}
