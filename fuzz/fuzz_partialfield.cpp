#include "fuzzapplication.h"
#include "fuzzbytes.h"
#include "partialfieldscript.h"

#include <QApplication>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

// Reads a value of letters and marks and an edit script from the bytes and
// runs it on a field that shows part of its value, beside a plain line edit
// (PartialFieldScript holds the properties; a broken one aborts).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzApplication<QApplication>();

    FuzzBytes bytes(data, size);
    const uint8_t header = bytes.byte();
    const auto choose = [&bytes](int count) {
        int choice = bytes.byte();
        if (count > 256)
            choice = choice << 8 | bytes.byte();
        return choice % count;
    };
    const QString fault = PartialFieldScript::run(choose, 1 + header % 32, header >= 0xF0);
    if (!fault.isEmpty()) {
        std::fprintf(stderr, "partial field: %s\n", qPrintable(fault));
        std::abort();
    }
    return 0;
}
