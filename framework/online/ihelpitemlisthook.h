#pragma once

#include "gconditionalhelpitem.h"

#include <QList>

// Sees, and may change, the applicable items of every help-item feed before
// they are delivered. The receiver does not own it.
class IHelpItemListHook
{
public:
    virtual ~IHelpItemListHook() = default;
    virtual void processItems(QList<GConditionalHelpItem> &items) = 0;
};
