#pragma once

#include <grantlee/template.h>

// What a render of a parsed template can reach, known before it renders.
// Includes, extends and blocks load their templates or render a parent's
// block (block.super, through the engine's one node and context) only as the
// render goes, so a template holding one is not known whole; neither is a
// node of code other than the engine's or the program's. Only a template
// known whole may render a loop's turns on several threads.
namespace TemplateTree {

// Whether the render reaches nothing but the template's own nodes, each of
// the engine's own tags (but its loader's) or the program's.
bool knownWhole(const Grantlee::Template &root);

} // namespace TemplateTree
