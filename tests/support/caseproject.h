#pragma once

class ElementListModel;
struct RenderCase;

// Fills a document with the bodies a render case names: each a little
// other than the one before (size, anchor, every tenth named as the one
// before it), with the case's kind of fixtures and names.
namespace CaseProject {

void fill(ElementListModel *document, const RenderCase &renderCase);

} // namespace CaseProject
