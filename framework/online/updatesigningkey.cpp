/*
 * Returns the key text that the build defines as a string literal.
 */
#include "updatesigningkey.h"

QString updateSigningPublicKey()
{
    return QStringLiteral(VELTRANE_UPDATE_PUBLIC_KEY);
}
