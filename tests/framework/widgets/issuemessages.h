#pragma once

#include "gvalidationstate.h"

#include <QStringList>

// The messages of the issues, in their order.
QStringList issueMessages(const GValidationStateList &issues);
