/*
 * Leaves the replacement to replaceControlCharacters, with an underscore as the substitute.
 */
#include "bodyfilename.h"

#include "stringhelpers.h"

QString bodyFileName(const QString &bodyName)
{
    return replaceControlCharacters(bodyName, QLatin1Char('_'));
}
