#pragma once

// Registers the compiled-in ":brv_icons/" resources. The resources live in a
// static library, whose data the linker drops unless something refers to it;
// calling this before the first lookup keeps it. Safe to call repeatedly.
void initBrvIcons();
