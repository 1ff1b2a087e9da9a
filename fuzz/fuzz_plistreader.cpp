#include "error.h"
#include "plistreader.h"

#include <cstdint>

// Feeds arbitrary bytes to the property-list reader: it may refuse them with
// an Error, and must do nothing else.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    try {
        parsePlist(QByteArray(reinterpret_cast<const char *>(data), int(size)));
    } catch (const Error &) {
    }
    return 0;
}
