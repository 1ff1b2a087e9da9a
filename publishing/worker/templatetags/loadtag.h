#pragma once

#include <grantlee/node.h>

namespace Grantlee {
class TagLibraryInterface;
}

// {% load library ... %}: loads the libraries named, as the engine's own tag
// does, but for those every template holds already, the default libraries,
// and the engine's tag library, in whose place the program's is loaded:
// loading it again would put the engine's range back, and loading any of
// them again would drop the factories it replaces unfreed. A library is
// known by what the engine loads for its name, as the engine takes any name
// that begins a library's file name.
class LoadTag : public Grantlee::AbstractNodeFactory
{
public:
    explicit LoadTag(const Grantlee::TagLibraryInterface *engineTags);

    Grantlee::Node *getNode(const QString &tagContent, Grantlee::Parser *parser) const override;

private:
    const Grantlee::TagLibraryInterface *m_engineTags;
};

// Renders nothing: a load acts while the template is parsed.
class LoadNode : public Grantlee::Node
{
public:
    using Node::Node;

    void render(Grantlee::OutputStream *, Grantlee::Context *) const override { }
};
