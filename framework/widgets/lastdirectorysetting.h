#pragma once

#include <QString>

// The folder a path edit bound to a property chose last, kept in the
// application's settings under "last_<property>" so it outlives the edit.
namespace LastDirectorySetting {
QString read(const char *propertyName);
void write(const char *propertyName, const QString &directory);
} // namespace LastDirectorySetting
