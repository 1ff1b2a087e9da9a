#pragma once

#include <QString>

// The names under which the application identifies itself; together they
// place the settings file (<config>/<organisation>/Veltrane.conf on Linux;
// the organisation is the build setting VELTRANE_ORGANIZATION_NAME). The
// GUI and the command line both call apply() before any settings store is
// constructed, or the two would read different files.
class ApplicationIdentity
{
public:
    static QString organizationName();
    static QString applicationName();
    // Sets both names on the application object.
    static void apply();
};
