/*
 * Lists the keys the document reserves in each value scope; a value outside the enum gives an
 * empty list.
 */
#include "documentkeys.h"

QStringList DocumentKeys::of(ValueScope scope)
{
    switch (scope) {
    case ValueScope::Project:
        return {exportFileName()};
    case ValueScope::Body:
        return {bodyName(), imageFileNames(), currentImageName(), anchorPointAbs(), imageSize()};
    case ValueScope::Fixture:
        return {fixtureKind()};
    }
    return {};
}
