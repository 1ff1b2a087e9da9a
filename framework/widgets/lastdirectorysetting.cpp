/*
 * Both calls build the settings key through the same function and open a fresh GSettings object,
 * so nothing is held here between them.
 */
#include "lastdirectorysetting.h"

#include "gsettings.h"

namespace {
QString key(const char *propertyName)
{
    return QStringLiteral("last_%1").arg(QString::fromLatin1(propertyName));
}
} // namespace

namespace LastDirectorySetting {

QString read(const char *propertyName)
{
    return GSettings().value(key(propertyName)).toString();
}

void write(const char *propertyName, const QString &directory)
{
    GSettings().setValue(key(propertyName), directory);
}

} // namespace LastDirectorySetting
