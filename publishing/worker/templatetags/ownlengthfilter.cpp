/*
 * Tells by the filter's dynamic type whether a parser's length is the program's own wrapper.
 */
#include "ownlengthfilter.h"

#include <grantlee/exception.h>
#include <grantlee/parser.h>

bool OwnLengthFilter::isBoundIn(const Grantlee::Parser *parser)
{
    // getFilter throws where no filter has the name, which counts as not bound.
    try {
        return dynamic_cast<const OwnLengthFilter *>(parser->getFilter(name()).data()) != nullptr;
    } catch (const Grantlee::Exception &) {
        return false;
    }
}
