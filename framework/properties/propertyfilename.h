#pragma once

#include "gfilename.h"
#include "propertyt.h"

// A file path, told apart from a plain text by its class.
class PropertyFilename : public PropertyT<GFileName>
{
public:
    PropertyFilename(GProject *owner, const GFileName &initialValue);
    ~PropertyFilename() override;

    void accept(PropertyVisitor *visitor) override;
};
