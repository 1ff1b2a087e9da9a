#pragma once

// Setup shared by the project file harnesses: the reader needs a GUI
// application for the sprites it loads and the shipped exporters to find the
// one a file names.
namespace FuzzDocument {

void prepare();

} // namespace FuzzDocument
