#pragma once

#include "gsettingsbase.h"

// The settings store as the framework's own code constructs it.
class GSettings : public GSettingsBase
{
};
