#pragma once

#include <QStringList>

namespace Grantlee {
class Engine;
}

// The engine's library of scripts (".qs" files) makes a script engine when
// it is made, which takes milliseconds of every render, though few exporters
// have such a file. The engine looks for a library by name as a script
// first, in each plug-in path and version, and only while it has that
// library; so it is made only once such a file is there for a name the
// engine is about to look for, and the engine then finds what it always
// would. Easy to get wrong: the file's path is made as the engine makes it,
// name as given, so that every file it would find is found here.
namespace ScriptLibraries {

// The library's name among the engine's default libraries.
const QString &name();
// Whether the engine would find a library of scripts for any of the names.
bool found(const Grantlee::Engine &engine, const QStringList &libraries);
// Makes the engine's library of scripts, unless it has it, when one of the
// libraries is there as a script.
void prepareFor(Grantlee::Engine *engine, const QStringList &libraries);
// Whether the engine has its library of scripts, and with it a script engine
// that may run only on the thread that made it.
bool made(const Grantlee::Engine &engine);

} // namespace ScriptLibraries
