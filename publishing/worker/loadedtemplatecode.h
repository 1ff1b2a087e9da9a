#pragma once

#include <QString>

// Whether every library of the template engine the process has loaded is
// one of the engine's own C++ libraries or the program's tags: none from
// an exporter's folder, whose tags and filters may keep what they met on
// earlier turns of a loop.
namespace LoadedTemplateCode {

bool onlyKnown(const QString &exporterFolder);

} // namespace LoadedTemplateCode
