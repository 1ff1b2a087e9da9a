#pragma once

// Registers the compiled-in tool resources: the images below ":/brv_tools/"
// (the application picture as SVG among them) and the application picture
// ":/full@2x.png", rendered from that SVG. Like initBrvIcons, it keeps
// the static library's resource data linked in. Safe to call repeatedly.
void initBrvTools();
