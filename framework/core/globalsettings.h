#pragma once

#include "gsettings.h"

// The settings store as the application's own code constructs it.
class GlobalSettings : public GSettings
{
};
