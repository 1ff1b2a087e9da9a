#pragma once

// Registers the pointer types that travel through the editor's queued
// connections; without it the queued vertex removal fails at run time.
void registerEditorMetaTypes();
