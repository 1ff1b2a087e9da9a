#include "element.h"
#include "elementlistmodel.h"
#include "fixture.h"
#include "fuzzdocument.h"
#include "projectfilereader.h"
#include "projectfilewriter.h"

#include <cstdint>

using FuzzDocument::fail;

// Pastes arbitrary bytes as the fixture copy buffer into a body. A refused
// buffer leaves the body as it was; an accepted one adds exactly one fixture,
// which copies and pastes again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzDocument::prepare();
    ElementListModel document;
    Element body(&document);
    const QByteArray buffer(reinterpret_cast<const char *>(data), int(size));

    if (!ProjectFileReader().readFixtureFromByteArray(&body, buffer)) {
        if (!body.fixtures().isEmpty())
            fail("a refused buffer changed the body");
        return 0;
    }
    if (body.fixtures().size() != 1)
        fail("an accepted buffer did not add one fixture");

    QByteArray copy;
    ProjectFileWriter().writeFixture(&copy, body.fixtures().first());
    if (!ProjectFileReader().readFixtureFromByteArray(&body, copy) || body.fixtures().size() != 2)
        fail("a copied fixture does not paste");
    return 0;
}
